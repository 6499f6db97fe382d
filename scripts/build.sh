#!/usr/bin/env bash
# build.sh DIR [SANITIZER]: configures and builds into DIR.
set -euo pipefail
dir=$1
san=${2:-}
cmake -S "$(dirname "$0")/.." -B "$dir" -DLODESTAT_SANITIZE="$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"
