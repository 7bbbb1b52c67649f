#!/usr/bin/env bash
# Builds (when needed) and runs every test; screens are tested offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh "$@"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
