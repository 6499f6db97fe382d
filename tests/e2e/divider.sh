#!/usr/bin/env bash
# The divider: grabbed within 3 pels, dragged, snapped near an edge, stored at
# the release; a button-1 double-click hides and restores the frame controls.
. "$(dirname "$0")/lib.sh"

start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
press "$frame" alt+s x
wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
ini=$work/lodestat.ini
window=$(key_hex "$ini" "window position")
cx=$(le32 "${window:16:8}"); cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}")

start
frame=$(wait_window Lodestat)
sleep 1
read -r fx fy fw fh < <(geometry "$frame")
# Client rows counted from its bottom; screen rows from the top.
client_bottom=$((fy + fh - wy - 1))
divider=$(((cy * 43254) >> 16))
mid=$((fx + wx + cx / 2))
drag_to() {
  xdotool mousemove "$mid" $((client_bottom - divider + 2)) sleep 0.2 mousedown 1
  xdotool mousemove "$mid" $((client_bottom - $1)) sleep 0.2 mousemove "$mid" $((client_bottom - $1 + 1)) sleep 0.2
  xdotool mousemove "$mid" $((client_bottom - $1)) sleep 0.2 mouseup 1
  sleep 0.5
  divider=$1
}
drag_to $((cy / 4))
stored=$(le32 "$(key_hex "$ini" "size percent")")
want=$(((cy / 4) * 65536 / cy))
[ "$stored" -eq "$want" ] || fail "size percent $stored after a drag to a quarter, expected $want"
read -r nx ny _ _ < <(geometry "$frame")
[ "$nx $ny" = "$fx $fy" ] || fail "the frame moved during a divider drag"
drag_to $((cy * 97 / 100))
[ "$(le32 "$(key_hex "$ini" "size percent")")" -eq 65536 ] || fail "no snap to the top edge"
echo "divider: ok"

# Double-click: the title bar goes, then comes back.
xdotool mousemove "$mid" $((client_bottom - cy / 2)) click --repeat 2 --delay 80 1
sleep 0.7
[ "$(pixel $((fx + fw / 2)) $((fy + 8)))" = "0,0,128" ] && fail "title bar still shown after a double-click"
xdotool click --repeat 2 --delay 80 1
sleep 0.7
[ "$(pixel $((fx + fw / 2)) $((fy + 8)))" = "0,0,128" ] || fail "title bar not back after a second double-click"
echo "double-click: ok"

# Button 1 anywhere else in the client drags the whole frame.
grab_y=$((client_bottom - cy / 2))
xdotool mousemove "$mid" "$grab_y" mousedown 1 sleep 0.2 mousemove $((mid - 20)) $((grab_y - 15)) sleep 0.2
xdotool mousemove $((mid - 30)) $((grab_y - 25)) sleep 0.3 mouseup 1
sleep 0.5
read -r gx gy _ _ < <(geometry "$frame")
[ "$gx $gy" = "$((fx - 30)) $((fy - 25))" ] || fail "a drag in the client moved the frame to $gx $gy, expected $((fx - 30)) $((fy - 25))"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "frame drag: ok"
