#!/usr/bin/env bash
# One Lodestat per user and display. A second start on the same display
# brings the running one's window to the front, says so on one line and ends
# with exit code 0, without touching any profile. One on another display runs
# with its own window, measuring with the system's counters since the first
# one counts idle time, and says so on one line. A Lodestat killed outright
# leaves nothing that stops the next start, and one in another scope runs
# beside it.
. "$(dirname "$0")/lib.sh"
XCOVER=${XCOVER:?path of xcover}

helpers=()
stop_helpers() {
  for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${helpers[@]}"; do wait "$p" 2>/dev/null || true; done
  helpers=()
}
trap 'stop_helpers; cleanup' EXIT

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
sleep 1
read -r fx fy fw fh < <(geometry "$frame")
title=("$((fx + fw / 2))" "$((fy + 8))")
[ "$(pixel "${title[@]}")" = "0,0,128" ] || fail "no active title bar to begin with"

# cover: another program's window over the whole frame; under a window
# manager an ordinary one, with room for the manager's title bar above.
cover() {
  stop_helpers
  if window_manager; then
    "$XCOVER" $((fx - 10)) $((fy - 60)) $((fw + 20)) $((fh + 70)) 0x10c020 managed >"$work/cover" &
  else
    "$XCOVER" $((fx - 10)) $((fy - 10)) $((fw + 20)) $((fh + 20)) 0x10c020 >"$work/cover" &
  fi
  helpers+=($!)
  for _ in $(seq 50); do grep -q ready "$work/cover" 2>/dev/null && break; sleep 0.1; done
  sleep 0.3
  [ "$(pixel "${title[@]}")" = "16,192,32" ] || fail "the cover does not hide the frame"
}

# second DIR [DISPLAY]: a later start in DIR; its exit code in $second_code.
second_code=""
second() {
  local dir=$1 display=${2:-$DISPLAY}
  second_code=0
  (cd "$dir" && DISPLAY=$display LODESTAT_DRIVER=x11 exec timeout 10 "$LODESTAT" 2>"$work/second.err") ||
    second_code=$?
  [ "$(wc -l <"$work/second.err")" -eq 1 ] && grep -q "Lodestat is already running" "$work/second.err" ||
    fail "the second start said: $(cat "$work/second.err")"
}

wait_title() {
  local want=$1
  for _ in $(seq 30); do
    [ "$(pixel "${title[@]}")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

cover
cp "$ini" "$work/before.ini"
second "$work"
[ "$second_code" -eq 0 ] || fail "second start in the same directory: exit code $second_code"
wait_title 0,0,128 || fail "the running window did not come to the front: $(pixel "${title[@]}")"
cmp -s "$ini" "$work/before.ini" || fail "the second start changed the profile"
echo "second start, same directory: ok"

cover
mkdir "$work/empty"
second "$work/empty"
[ "$second_code" -eq 0 ] || fail "second start in an empty directory: exit code $second_code"
wait_title 0,0,128 || fail "the running window did not come to the front for a start elsewhere"
[ -z "$(ls -A "$work/empty")" ] || fail "the second start left files: $(ls -A "$work/empty")"
echo "second start, empty directory: ok"

# Another display: a Lodestat of its own there, on the system's counters;
# the running window stays where it is.
cover
other=$work/other-display
# -noreset: a server that resets as its first client leaves refuses the next.
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$other" >/dev/null 2>&1 &
helpers+=($!)
for _ in $(seq 100); do [ -s "$other" ] && break; sleep 0.1; done
[ -s "$other" ] || fail "no second X server"
other_display=":$(head -n 1 "$other")"
for _ in $(seq 50); do DISPLAY=$other_display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir "$work/beside"
cp "$ini" "$work/beside/"
(cd "$work/beside" && DISPLAY=$other_display LODESTAT_DRIVER=x11 exec "$LODESTAT" 2>"$work/other.err") &
helpers+=($!)
for _ in $(seq 100); do
  [ -n "$(DISPLAY=$other_display xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "$(DISPLAY=$other_display xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null)" ] ||
  fail "no Lodestat window on the other display: $(cat "$work/other.err")"
sleep 1
[ "$(wc -l <"$work/other.err")" -eq 1 ] && grep -q "system's counters" "$work/other.err" ||
  fail "the start on another display said: $(cat "$work/other.err")"
[ "$(pixel "${title[@]}")" = "16,192,32" ] || fail "a start on another display raised the window"
echo "start on another display: its own window, on the system's counters: ok"
stop_helpers

# Another scope runs beside it: its missing-profile notice comes up.
mkdir "$work/scope"
(cd "$work/scope" && LODESTAT_PIPE_SCOPE=$LODESTAT_PIPE_SCOPE-other LODESTAT_DRIVER=x11 exec "$LODESTAT" 2>/dev/null) &
helpers+=($!)
for _ in $(seq 100); do [ -e "$work/scope/lodestat.ini" ] || [ -n "$(find_window "")" ] && break; sleep 0.1; done
[ -n "$(find_window "")" ] || fail "a Lodestat in another scope did not start"
stop_helpers
echo "another scope: ok"

# Killed outright: the next start runs.
kill -9 "$lodestat_pid"
wait "$lodestat_pid" 2>/dev/null || true
start
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "start after a kill: exit code $exit_code"
echo "start after a kill: ok"
