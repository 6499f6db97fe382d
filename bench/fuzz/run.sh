#!/usr/bin/env bash
# Every fuzz target for 10 million executions (RUNS to change), split over
# JOBS processes sharing one corpus; prints executions and findings per target.
# TARGETS picks targets, as in tests/fuzz/run.sh. Findings are left in
# BUILD_DIR/findings; fix each and keep it in
# tests/fuzz/regressions/NAME.
# usage: bench/fuzz/run.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
RUNS=${RUNS:-10000000} JOBS=${JOBS:-8} exec "$top/tests/fuzz/run.sh" "${1:-$top/build-fuzz-bench}"
