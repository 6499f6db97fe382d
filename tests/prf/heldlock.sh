#!/usr/bin/env bash
# The profile's lock held by another program: the monitor keeps taking input
# and painting, the divider position it could not store arrives once the lock
# is free, and an exit under the held lock ends within seconds, naming on
# stderr the keys it could not store.
. "$(dirname "$0")/../e2e/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
press "$(wait_window Lodestat)" alt+s x
wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
window=$(key_hex "$ini" "window position")
cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}"); cx=$(le32 "${window:16:8}")

# hold_lock / free_lock: another program holding the lock; -o keeps it with
# flock alone, so ending flock frees it.
holder=""
hold_lock() { flock -o "$ini.lock" sleep 600 & holder=$!; sleep 0.3; }
free_lock() {
  local sleeper
  sleeper=$(pgrep -P "$holder" || true)
  kill "$holder" $sleeper 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
}
trap 'free_lock 2>/dev/null; cleanup' EXIT

start
frame=$(wait_window Lodestat)
sleep 1
read -r fx fy fw fh < <(geometry "$frame")
client_bottom=$((fy + fh - wy - 1))
mid=$((fx + wx + cx / 2))
title_shown() { [ "$(pixel $((fx + fw / 2)) $((fy + 8)))" = "0,0,128" ]; }
# title_becomes yes|no: waits up to 3 s for the title bar to show or go.
title_becomes() {
  for _ in $(seq 15); do
    if title_shown; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.2
  done
  return 1
}
title_shown || fail "no title bar at the start"

hold_lock
before=$(key_hex "$ini" "size percent")
divider=$(((cy * 43254) >> 16))
target=$((cy / 4))
xdotool mousemove "$mid" $((client_bottom - divider + 2)) sleep 0.2 mousedown 1
xdotool mousemove "$mid" $((client_bottom - target)) sleep 0.2 mousemove "$mid" $((client_bottom - target + 1)) sleep 0.2
xdotool mousemove "$mid" $((client_bottom - target)) sleep 0.2 mouseup 1
sleep 0.5
# After the drag's write the monitor still takes a double-click and paints
# the frame without its title bar.
xdotool mousemove "$mid" $((client_bottom - cy / 2)) click --repeat 2 --delay 80 1
title_becomes no || fail "the monitor took no input after a drag while the lock was held"
[ "$(key_hex "$ini" "size percent")" = "$before" ] || fail "the file changed while its lock was held"
sleep 0.7; xdotool click --repeat 2 --delay 80 1
title_becomes yes || fail "the title bar did not come back while the lock was held"
echo "input and painting under the held lock: ok"

free_lock
want=$((target * 65536 / cy))
for _ in $(seq 30); do
  [ "$(le32 "$(key_hex "$ini" "size percent")")" -eq "$want" ] && break
  sleep 0.1
done
[ "$(le32 "$(key_hex "$ini" "size percent")")" -eq "$want" ] || fail "size percent not stored after the lock was freed"
echo "stored once the lock is free: ok"

"$INI_TOOL" set "$ini" lodestat "num samples" 00000000 >/dev/null
hold_lock
t0=$(date +%s%N)
kill -TERM "$lodestat_pid"
wait_exit
took=$((($(date +%s%N) - t0) / 1000000))
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code under the held lock"
[ "$took" -lt 8000 ] || fail "the exit under the held lock took $took ms"
grep -q 'stayed locked by another process; not stored: "window position", "frame position", .*"num samples"' "$work/stderr" ||
  fail "stderr does not name the keys not stored"
free_lock
[ "$(key_hex "$ini" "num samples")" = 00000000 ] || fail "a key given up at exit was stored later"
echo "exit under the held lock in $took ms: ok"
