#!/usr/bin/env bash
# --help and --version of both programs: on stdout, exit 0, with no display
# and beside a running instance's pipe; anything else one line on stderr and
# exit 2, and the monitor not started.
set -uo pipefail
: "${LODESTAT:?the program}" "${INI_TOOL:?the profile tool}" "${VERSION:?the version}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run PROGRAM ARGS...: sets out, err and code; never from the checkout, so a
# monitor that started anyway would leave its profile in $work.
run() {
  code=0
  (cd "$work" && DISPLAY= LODESTAT_DRIVER=x11 timeout 10 "$@" >"$work/out" 2>"$work/err") || code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for program in "$LODESTAT" "$INI_TOOL"; do
  name=$(basename "$program")
  run "$program" --version
  [ "$code" -eq 0 ] || fail "$name --version: exit $code ($err)"
  [ "$out" = "$name $VERSION" ] || fail "$name --version printed '$out'"
  [ -z "$err" ] || fail "$name --version wrote to stderr: $err"

  run "$program" --help
  [ "$code" -eq 0 ] || fail "$name --help: exit $code ($err)"
  grep -q -- '--version' <<<"$out" || fail "$name --help does not list --version: $out"
  grep -q "^usage: $name\|^Usage: $name" <<<"$out" || fail "$name --help has no usage line: $out"
  [ -z "$err" ] || fail "$name --help wrote to stderr: $err"

  # A full stdout is a failure, not an answer given.
  if [ -w /dev/full ]; then
    code=0; (cd "$work" && DISPLAY= "$program" --help >/dev/full 2>/dev/null) || code=$?
    [ "$code" -ne 0 ] || fail "$name --help into a full device: exit 0"
  fi

  for wrong in --bogus -x; do
    run "$program" "$wrong"
    [ "$code" -eq 2 ] || fail "$name $wrong: exit $code, not 2"
    [ -z "$out" ] || fail "$name $wrong wrote to stdout: $out"
    [ "$(wc -l <<<"$err")" -eq 1 ] && grep -q -- "unknown option $wrong" <<<"$err" ||
      fail "$name $wrong: not one clear line: $err"
  done
done

# The monitor takes nothing more: a second word is refused before any window.
for args in "--help extra" "--version --help" "profile.ini"; do
  # shellcheck disable=SC2086
  run "$LODESTAT" $args
  [ "$code" -eq 2 ] || fail "lodestat $args: exit $code, not 2 ($err)"
  [ "$(wc -l <<<"$err")" -eq 1 ] && grep -q "^lodestat: unexpected argument" <<<"$err" ||
    fail "lodestat $args: not one clear line: $err"
done
[ -e "$work/lodestat.ini" ] && fail "a refused command line still created a profile"

[ "$failures" -eq 0 ] || exit 1
echo "options: ok"
