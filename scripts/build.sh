#!/usr/bin/env bash
# build.sh DIR [SANITIZER [TARGET]]: configures and builds into DIR; all
# targets unless TARGET names one.
set -euo pipefail
dir=$1
san=${2:-}
target=${3:-all}
cmake -S "$(dirname "$0")/.." -B "$dir" -DLODESTAT_SANITIZE="$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "$target"
