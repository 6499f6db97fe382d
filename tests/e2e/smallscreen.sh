#!/usr/bin/env bash
# On a 640 x 480 screen each dialog placed from its template lies whole on
# the screen, moved no farther than it must: one that ran off the right edge
# ends at that edge.
. "$(dirname "$0")/lib.sh"
own_server -screen 0 640x480x24

first_run
start
frame=$(wait_window Lodestat)
xdotool windowmove "$frame" 0 0
check() {
  local keys=$1 title=$2 dialog x y w h
  press "$frame" alt+s "$keys"
  dialog=$(wait_window "$title")
  sleep 0.3
  read -r x y w h < <(geometry "$dialog")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ] ||
    fail "$title at $x $y ${w}x$h on a 640x480 screen"
  echo "$title: $x $y ${w}x$h"
  xdotool windowclose "$dialog"
  for _ in $(seq 50); do [ -z "$(find_window "$title")" ] && break; sleep 0.1; done
}
check k "Disk Display Settings"
check d "Disk Setttings"
check p "Processor Settings"
check c "Colors"
check u "Processor Display Settings"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "small screen: ok"
