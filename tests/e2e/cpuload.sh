#!/usr/bin/env bash
# The graph follows real load: with a sample every second, k of the N
# processors kept busy for ten seconds leave a newest stored sample near k/N,
# and the graph on the screen moves with the samples.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
first_run
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null

# The CPU pane on the screen: the client's rows above the divider.
window=$(key_hex "$ini" "window position")
cx=$(le32 "${window:16:8}"); cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}")
pane_height=$((cy - ((cy * 43254) >> 16)))
cpu_pane() {
  local fx fy fw fh
  read -r fx fy fw fh < <(geometry "$1")
  import -window root -crop "${cx}x$pane_height+$((fx + wx))+$((fy + fh - wy - cy))" "$work/$2.png"
}

n=$(nproc)
# measure BUSY: prints the newest sample and, in percent too, how busy the
# kernel saw the machine while it was taken.
measure() {
  local busy=$1 frame
  start
  frame=$(wait_window Lodestat)
  # measure runs in a subshell: its spinners and its monitor end with it.
  trap 'stop_spinners; [ -z "$lodestat_pid" ] || kill -9 "$lodestat_pid" 2>/dev/null' EXIT
  spin "$busy"
  local busy0 all0 busy1 all1
  read -r busy0 all0 < <(busy_ticks "$lodestat_pid")
  if [ "$busy" -eq "$n" ]; then
    sleep 3
    cpu_pane "$frame" before
    sleep 4
    cpu_pane "$frame" after
    changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
    echo "$changed pels of the CPU pane changed in 4 s" >&2
    [ "${changed%% *}" -ge 20 ] 2>/dev/null || fail "the graph on the screen did not move under load ($changed pels changed)"
    sleep 3
  else
    sleep 10
  fi
  read -r busy1 all1 < <(busy_ticks "$lodestat_pid")
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code with $busy busy"
  stop_spinners
  echo "$(newest_sample 100) $(((busy1 - busy0) * 100 / (all1 - all0 + 1)))"
}
for busy in 0 $((n / 2)) "$n"; do
  out=$(measure "$busy")
  read -r got real <<<"$out"
  want=$((busy * 100 / n))
  # Other work on the machine is load too, and hides what the spinners make.
  [ "$real" -gt $((want + 20)) ] &&
    { echo "the machine is $real % busy with $busy of $n spinning: too busy to judge"; exit 77; }
  echo "$busy of $n processors busy: newest sample $got %, expected about $want %"
  [ "$got" -ge $((want - 20)) ] && [ "$got" -le $((want + 20)) ] || fail "load $got % with $busy of $n busy"
done
echo "cpu load: ok"
