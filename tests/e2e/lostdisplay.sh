#!/usr/bin/env bash
# A lost display loses nothing: when the monitor's X server ends under it,
# it stores the run as a normal shutdown does (both placements as last
# known, the statistics, the history and its index), says so on one line of
# stderr and ends with exit code 1. The test ends an X server of its own.
# It starts the X server it ends.
E2E_OWN_DISPLAY=1
. "$(dirname "$0")/lib.sh"

number=$work/display
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$number")
ini=$work/lodestat.ini

first_run
# A graph sample every second, so the few seconds of the run reach the history.
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null
# A history of a value no run measures exactly, so the stored samples show
# even where the machine is idle and every new sample is 0.
"$INI_TOOL" set "$ini" lodestat "cpu data" "$(printf "$(hex32 12345)%.0s" $(seq 1280))" >/dev/null
samples_before=$(le32 "$(key_hex "$ini" "num samples")")
index_before=$(le32 "$(key_hex "$ini" "num cpu data")")
history_before=$(key_hex "$ini" "cpu data")
frame_before=$(key_hex "$ini" "frame position")

start
frame=$(wait_window Lodestat)
read -r x y w h < <(geometry "$frame")
xdotool mousemove $((x + w / 2)) $((y + 8)) mousedown 1
xdotool mousemove $((x + w / 2 + 30)) $((y + 20)) sleep 0.3 mousemove $((x + w / 2 + 60)) $((y + 40)) sleep 0.3 mouseup 1
sleep 0.5
read -r mx my _ _ < <(geometry "$frame")
[ "$mx $my" != "$x $y" ] || fail "the frame did not move"
sleep 3
kill "$server"
wait "$server" 2>/dev/null || true
wait_exit
[ "$exit_code" -eq 1 ] || fail "exit code $exit_code after the display was lost"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "stderr is not one line"
grep -q "lost the connection to the display" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"

[ "$(le32 "$(key_hex "$ini" "num samples")")" -gt "$samples_before" ] || fail "the statistics were not stored"
[ "$(le32 "$(key_hex "$ini" "num cpu data")")" != "$index_before" ] || fail "the history index was not stored"
[ "$(key_hex "$ini" "cpu data")" != "$history_before" ] || fail "the history was not stored"
frame_after=$(key_hex "$ini" "frame position")
[ "$frame_after" != "$frame_before" ] || fail "the moved frame's placement was not stored"
# The stored frame position (fl, cy, cx, y, x, ...) holds the x where the frame was left.
stored_x=$(le32 "${frame_after:32:8}")
[ "$stored_x" -eq "$mx" ] || fail "stored frame x $stored_x, left at $mx"
[ -n "$(key_hex "$ini" "window position")" ] || fail "the client's placement was not stored"
echo "lost display: ok ($(cat "$work/stderr"))"
