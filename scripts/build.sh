#!/usr/bin/env bash
# Configures and builds everything into build/; the runnable program folder is build/bin/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Optimised as the release is, without debug information (a quarter less compile time on a small
# machine); configure build/ by hand with RelWithDebInfo to debug.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"
cmake --build build -j"$(nproc)"
