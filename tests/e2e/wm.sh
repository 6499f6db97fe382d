#!/usr/bin/env bash
# Under a reparenting window manager: the frame gets nothing of the
# manager's (no title bar, no border: its parent is exactly its size) and
# opens where its profile places it. Moving and sizing by the frame's own
# title bar and border, and owned windows above the monitor, are checked by
# placement.sh and disks.sh in the same pass.
. "$(dirname "$0")/lib.sh"
window_manager || { echo "no window manager on the display: not run"; exit 77; }

ini=$work/lodestat.ini
first_run
# fl, cy, cx, y, x (bottom-left origin), then four words the shutdown rewrites.
"$INI_TOOL" set "$ini" lodestat "frame position" "$(hex32 0 300 260 200 333 0 0 0 0)" >/dev/null

start
frame=$(wait_window Lodestat)
sleep 0.5
read -r x y w h < <(geometry "$frame")
read -r _ screen_h < <(xdotool getdisplaygeometry)
[ "$x $((screen_h - y - h)) $w $h" = "333 200 260 300" ] ||
  fail "frame at $x $((screen_h - y - h)) ${w}x$h, the profile places it at 333 200 260x300"
parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id:/{print $4}')
read -r pw ph < <(xwininfo -id "$parent" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w, h}')
[ "$pw $ph" = "$w $h" ] || fail "the manager's frame is ${pw}x$ph around a ${w}x$h window: a second title bar or border"
xprop -id "$frame" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' ||
  fail "frame extents: $(xprop -id "$frame" _NET_FRAME_EXTENTS)"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "window manager: ok"
