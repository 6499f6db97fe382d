#!/usr/bin/env bash
# Help asked for in a dialog and closed with Esc gives the focus back to the
# dialog: its title bar shows active, on top, and Enter reaches it (Save).
# A second start while the dialog is open brings the dialog, not the frame
# it disables.
. "$(dirname "$0")/lib.sh"


first_run
start
frame=$(wait_window Lodestat)
press "$frame" alt+s k
dialog=$(wait_window "Disk Display Settings")
# The frame under the dialog's title bar, so that raising it would cover it.
read -r dx dy _ _ < <(geometry "$dialog")
xdotool windowmove "$frame" "$dx" "$dy"
sleep 0.5
press "$dialog" F1
help=$(wait_window "Lodestat Help")
sleep 0.3
press "$help" Escape
for _ in $(seq 50); do [ -z "$(find_window "Lodestat Help")" ] && break; sleep 0.1; done
sleep 0.3
title_bar() { read -r x y w _ < <(geometry "$dialog"); pixel $((x + w / 2)) $((y + 8)); }
[ "$(title_bar)" = "0,0,128" ] || fail "the dialog's title bar is $(title_bar) after help closed, not active on top"
[ "$(xdotool getwindowfocus)" = "$dialog" ] || fail "the keyboard went to window $(xdotool getwindowfocus), not the dialog $dialog"
# A second start asks the running one to come forward.
(cd "$work" && LODESTAT_DRIVER=x11 "$LODESTAT" 2>"$work/second") || true
sleep 0.5
[ "$(title_bar)" = "0,0,128" ] || fail "the dialog's title bar is $(title_bar) after a second start"
# Enter goes to whatever has the keyboard: the dialog's default button is Save.
xdotool key Return
for _ in $(seq 50); do [ -z "$(find_window "Disk Display Settings")" ] && break; sleep 0.1; done
[ -z "$(find_window "Disk Display Settings")" ] || fail "Enter did not reach the dialog"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "focus back to the dialog: ok"
