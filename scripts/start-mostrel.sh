#!/usr/bin/env bash
# Builds (when needed) and starts Mostrel from its program folder on the shipped database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/bin/Mostrel "$@"
