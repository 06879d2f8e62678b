#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh <folder> [cmake options...]
# A debug build unless the options name another CMAKE_BUILD_TYPE. YLCS_BUILD_TARGETS (names
# separated by blanks) builds only those targets instead of everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
targets=()
for target in ${YLCS_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}"
