#!/usr/bin/env bash
# A settings dialog destroyed from outside (xdotool windowclose, an
# XDestroyWindow of another client) ends as its Cancel: the dialog is gone
# and the monitor takes the keyboard again, so its menu's Exit ends it.
. "$(dirname "$0")/lib.sh"

first_run
start
frame=$(wait_window Lodestat)
press "$frame" alt+s u
dialog=$(wait_window "Processor Display Settings")
xdotool windowclose "$dialog"
for _ in $(seq 50); do [ -z "$(find_window "Processor Display Settings")" ] && break; sleep 0.1; done
[ -z "$(find_window "Processor Display Settings")" ] || fail "the dialog is still shown"
press "$frame" alt+s x
wait_exit
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "dialog destroyed from outside: ok"
