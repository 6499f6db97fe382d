#!/usr/bin/env bash
# Without a display the monitor says why on one line of stderr and ends with 1.
# It runs with no display.
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"
code=0
(cd "$work" && DISPLAY= LODESTAT_DRIVER=x11 "$LODESTAT" 2>"$work/err") || code=$?
[ "$code" -eq 1 ] || fail "exit code $code"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "stderr: $(cat "$work/err")"
[ -e "$work/lodestat.ini" ] && fail "a profile was created without a display"
echo "no display: ok ($(cat "$work/err"))"
