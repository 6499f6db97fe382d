#!/usr/bin/env bash
# A frame put inside another window, as a window manager's frame holds it,
# and then sized with no word of where it now is on the screen: the monitor
# finds its place and opens its pull-downs on it.
. "$(dirname "$0")/lib.sh"
XCOVER=${XCOVER:?path of xcover}
own_server -screen 0 1280x1024x24
cover_pid=""
trap '[ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null; stop_server; cleanup' EXIT

ini=$work/lodestat.ini
first_run
# fl, cy, cx, y, x (bottom-left origin), then four words the shutdown rewrites.
"$INI_TOOL" set "$ini" lodestat "frame position" "$(hex32 0 512 320 200 100 0 0 0 0)" >/dev/null
start
frame=$(wait_window Lodestat)
settle "$frame" 100 312 320 512

"$XCOVER" 200 150 800 700 0x303030 >"$work/cover" &
cover_pid=$!
for _ in $(seq 50); do grep -q ready "$work/cover" 2>/dev/null && break; sleep 0.1; done
holder=$(xwininfo -root -children | awk '/ 800x700\+200\+150 /{print $1; exit}')
[ -n "$holder" ] || fail "no holding window"
xdotool windowreparent "$frame" "$holder"
sleep 0.3
xdotool windowsize "$frame" 400 300
settle "$frame" 200 150 400 300
expect_pulldown_on "$frame"

kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
echo "reparented: ok"
