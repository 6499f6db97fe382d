#!/usr/bin/env bash
# A frame moved by its title bar and resized by its border comes back at the
# next start where it was left.
. "$(dirname "$0")/lib.sh"

start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
read -r x y w h < <(geometry "$frame")
xdotool mousemove $((x + w / 2)) $((y + 8)) mousedown 1
xdotool mousemove $((x + w / 2 + 60)) $((y - 24)) sleep 0.3 mousemove $((x + w / 2 + 100)) $((y - 42)) sleep 0.3 mouseup 1
sleep 0.5
read -r mx my mw mh < <(geometry "$frame")
[ "$mx $my" = "$((x + 100)) $((y - 50))" ] || fail "title drag moved the frame to $mx $my, expected $((x + 100)) $((y - 50))"
xdotool mousemove $((mx + mw - 2)) $((my + mh - 2)) mousedown 1
xdotool mousemove $((mx + mw + 20)) $((my + mh + 10)) sleep 0.3 mousemove $((mx + mw + 38)) $((my + mh + 28)) sleep 0.3 mouseup 1
sleep 0.5
read -r rx ry rw rh < <(geometry "$frame")
[ "$rw $rh" = "$((mw + 40)) $((mh + 30))" ] || fail "border drag sized the frame to ${rw}x$rh, expected $((mw + 40))x$((mh + 30))"
press "$frame" alt+s x
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after Exit"

start
frame=$(wait_window Lodestat)
read -r nx ny nw nh < <(geometry "$frame")
[ "$nx $ny $nw $nh" = "$rx $ry $rw $rh" ] || fail "restarted at $nx $ny ${nw}x$nh, left at $rx $ry ${rw}x$rh"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
echo "placement: ok"
