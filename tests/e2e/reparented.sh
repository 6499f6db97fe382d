#!/usr/bin/env bash
# A frame put inside another window, as a window manager's frame holds it,
# and then sized with no word of where it now is on the screen: the monitor
# finds its place and opens its pull-downs on it.
# The test holds the frame as a manager would: no manager of lib.sh's.
LODESTAT_E2E_WM=""
. "$(dirname "$0")/lib.sh"
XCOVER=${XCOVER:?path of xcover}
cover_pid=""
trap '[ -z "$cover_pid" ] || kill "$cover_pid" 2>/dev/null || true; cleanup' EXIT

start_frame_at 100 312 320 512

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
