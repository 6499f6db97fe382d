#!/usr/bin/env bash
# build.sh DIR [SANITIZER [TARGET]]: configures and builds into DIR, with the
# tests (and, without a sanitizer, the benchmarks); all targets unless TARGET
# names one.
set -euo pipefail
dir=$1
san=${2:-}
target=${3:-all}
# LODESTAT_BUILD_BENCHMARKS=OFF leaves them out (./test runs none).
benchmarks=${LODESTAT_BUILD_BENCHMARKS:-ON}
[ -n "$san" ] && benchmarks=OFF
cmake -S "$(dirname "$0")/.." -B "$dir" -DLODESTAT_SANITIZE="$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DLODESTAT_BUILD_BENCHMARKS="$benchmarks" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "$target"
