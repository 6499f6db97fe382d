#!/usr/bin/env bash
# Under a window manager that knows nothing of the frame's own maximise
# button: a frame moved by the manager and then maximised by its button
# covers the screen and opens its pull-downs there; moved by the manager
# while maximised, it still opens them on itself; and the exit stores the
# place the frame is restored to, so the next start shows it whole.
command -v openbox >/dev/null || { echo "no openbox: not run"; exit 77; }
LODESTAT_E2E_WM=openbox
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start_frame_at 100 312 320 512
xdotool windowmove "$frame" 600 100
settle "$frame" 600 100 320 512
# The maximise button is the rightmost one on the title bar.
xdotool mousemove $((600 + 320 - 16)) $((100 + 15)) click 1
settle "$frame" 0 0 1280 1024
expect_pulldown_on "$frame"

xdotool windowmove "$frame" 600 100
settle "$frame" 600 100 1280 1024
expect_pulldown_on "$frame"

press "$frame" alt+s x
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
hex=$(key_hex "$ini" "frame position")
stored="$(le32 "${hex:32:8}") $(le32 "${hex:24:8}") $(le32 "${hex:16:8}")x$(le32 "${hex:8:8}")"
[ "$stored" = "600 412 320x512" ] || fail "a maximised frame stored $stored, its restore place is 600 412 320x512"

start
frame=$(wait_window Lodestat)
settle "$frame" 600 100 320 512
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
echo "maximize: ok"
