#!/usr/bin/env bash
# Builds (when needed) and starts Mostrel from its program folder, on the database there: the shipped
# (empty) one after the first build, the one its saves went into ever after.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/bin/Mostrel "$@"
