#!/usr/bin/env bash
# run.sh [PATCH...]: applies each breakage kept under tests/mutants/ (all of
# them by default) to a scratch copy of this checkout, builds it, runs the
# tests the patch's "# Tests:" line names, and reports every patch that
# those tests let through. Exit code 1 when one did, or when a patch no
# longer applies or builds, so that it cannot pass unnoticed.
#
# By hand, beside ./test rather than in it: a first build of the scratch copy
# takes minutes, and every patch rebuilds what it touches. JOBS (default 8)
# sets the build's parallel jobs; KEEP=1 keeps the scratch copy.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-8}
if [ $# -eq 0 ]; then set -- "$top"/tests/mutants/*.patch; fi
patches=()
for p in "$@"; do patches+=("$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"); done

scratch=$(mktemp -d /tmp/lodestat-mutants-XXXXXX)
xvfb=""
finish() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ "${KEEP:-}" = 1 ] && echo "scratch copy kept in $scratch" || rm -rf "$scratch"
}
trap finish EXIT

# The checkout as it stands, uncommitted changes included, without builds
# (leave it alone while this copies it).
src=$scratch/src
mkdir -p "$src"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - 2>/dev/null) | tar -xf - -C "$src"

# A private X server for the window tests, as ./test has.
number=$scratch/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$number")

build=$scratch/build
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "== building the unbroken copy"
cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1 || { tail -n 30 "$scratch/build.log"; exit 1; }

tests_of() { sed -n 's/^# Tests: *//p' "$1" | head -n 1; }
# outcome TESTS: "passed", "skipped" (every named test skipped), or
# "failed: NAMES"; the output in $scratch/ctest.log.
outcome() {
  local regex
  regex="^($(echo "$1" | tr -s ' ' '|'))\$"
  if ctest --test-dir "$build" -R "$regex" --timeout 300 >"$scratch/ctest.log" 2>&1; then
    if grep -q '\*\*\*Skipped' "$scratch/ctest.log" && ! grep -q ' Passed ' "$scratch/ctest.log"; then
      echo skipped
    else
      echo passed
    fi
  else
    echo "failed: $(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$scratch/ctest.log" | tr '\n' ' ')"
  fi
}

# The named tests must pass on the unbroken copy, or a patch's failure says
# nothing: a patch that names one that does not is not judged.
all_tests=$(for p in "${patches[@]}"; do tests_of "$p"; done | tr ' ' '\n' | sort -u | tr '\n' ' ')
echo "== the named tests on the unbroken copy: $all_tests"
unbroken=$(outcome "$all_tests")
failing_unbroken=""
case $unbroken in
  failed:*) failing_unbroken=${unbroken#failed: }; echo "failing on the unbroken copy: $failing_unbroken"; cat "$scratch/ctest.log" ;;
esac

survivors=() faulty=()
for patch in "${patches[@]}"; do
  name=$(basename "$patch" .patch)
  tests=$(tests_of "$patch")
  if [ -z "$tests" ]; then
    echo "$name: NO TESTS NAMED"; faulty+=("$name"); continue
  fi
  broken_before=""
  for t in $tests; do [[ " $failing_unbroken " == *" $t "* ]] && broken_before+="$t "; done
  if [ -n "$broken_before" ]; then
    echo "$name: NOT JUDGED (${broken_before% } failed on the unbroken copy)"; faulty+=("$name"); continue
  fi
  if ! (cd "$src" && git apply -p1 --check "$patch" 2>/dev/null); then
    echo "$name: DOES NOT APPLY"; faulty+=("$name"); continue
  fi
  (cd "$src" && git apply -p1 "$patch")
  if ! cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1; then
    echo "$name: DOES NOT BUILD"; faulty+=("$name")
  else
    result=$(outcome "$tests")
    case $result in
      passed) echo "$name: SURVIVED ($tests all passed)"; survivors+=("$name") ;;
      skipped) echo "$name: NOT JUDGED ($tests skipped: the machine too busy?)"; faulty+=("$name") ;;
      *) echo "$name: caught, $result" ;;
    esac
  fi
  (cd "$src" && git apply -p1 -R "$patch") || { echo "$name: could not be taken back out of the scratch copy"; exit 1; }
done

echo "== ${#patches[@]} patches: ${#survivors[@]} survived, ${#faulty[@]} not judged"
for s in "${survivors[@]}"; do echo "survived: $s"; done
for f in "${faulty[@]}"; do echo "not judged: $f"; done
[ ${#survivors[@]} -eq 0 ] && [ ${#faulty[@]} -eq 0 ]
