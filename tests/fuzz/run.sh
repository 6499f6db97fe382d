#!/usr/bin/env bash
# Builds the fuzz targets with clang into BUILD_DIR, runs every seed and kept
# finding whole, then fuzzes each target from them for SECONDS (or, with
# RUNS=N in the environment, for N executions in JOBS processes). TARGETS
# names the targets to run (all by default). A finding ends it with a
# failure and is left in BUILD_DIR/findings/NAME.
# usage: tests/fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
seconds=${2:-5}
CXX=${CXX:-clang++} cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${BUILD_JOBS:-6}" >/dev/null

# inputs NAME: the directories of seeds and kept findings of a target.
inputs() {
  local dir
  for dir in "$here/corpus/$1" "$here/regressions/$1"; do [ -d "$dir" ] && echo "$dir"; done
  return 0
}

# max_len NAME: the longest input fuzzed; a help library must hold all of
# the real one.
max_len() {
  case $1 in
    help_library) echo "${MAX_LEN:-24576}" ;;
    glyph_cache) echo "${MAX_LEN:-4096}" ;;
    *) echo "${MAX_LEN:-1024}" ;;
  esac
}

# The path list targets build their trees of files in TMPDIR.
export TMPDIR=$build/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
status=0
for fuzzer in "$build"/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  [ -n "${TARGETS:-}" ] && [[ " $TARGETS " != *" $name "* ]] && continue
  findings=$build/findings/$name
  work=$build/corpus/$name
  mkdir -p "$findings" "$work"
  mapfile -t dirs < <(inputs "$name")
  # Whole first: fuzzing cuts inputs to max_len.
  # Without files the fuzzer would fuzz without end.
  files=()
  for dir in "${dirs[@]}"; do files+=("$dir"/*); done
  if [ ${#files[@]} -eq 0 ]; then
    echo "fuzz $name: no seeds in $here/corpus/$name" >&2
    status=1
    continue
  fi
  if ! "$fuzzer" "${files[@]}" >"$build/$name.whole.log" 2>&1; then
    echo "fuzz $name: a seed or kept finding fails; see $build/$name.whole.log" >&2
    status=1
    continue
  fi
  log=$build/$name.log
  if [ -n "${RUNS:-}" ]; then
    jobs=${JOBS:-4}
    args=(-runs=$(((RUNS + jobs - 1) / jobs)) -jobs="$jobs" -workers="$jobs")
  else
    args=(-max_total_time="$seconds")
  fi
  # With -jobs each job's log is copied into this one as the job ends.
  if (cd "$build" && "$fuzzer" "${args[@]}" -max_len="$(max_len "$name")" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "${dirs[@]}" >"$log" 2>&1); then
    result=ok
  else
    result="FINDING in $findings"
    status=1
  fi
  runs=$(awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}' "$log")
  echo "fuzz $name: $runs executions, $result"
done
exit $status
