#!/usr/bin/env bash
# The graph follows real load: with a sample every second, k of the N
# processors kept busy for ten seconds leave a newest stored sample near k/N.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null

spinners=()
stop_spinners() {
  for p in "${spinners[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${spinners[@]}"; do wait "$p" 2>/dev/null || true; done
  spinners=()
}
trap 'stop_spinners; cleanup' EXIT

# newest_percent: the newest stored sample, in percent of full load.
newest_percent() {
  local data index
  data=$(key_hex "$ini" "cpu data")
  index=$(le32 "$(key_hex "$ini" "num cpu data")")
  echo $(($(le32 "${data:$((index * 8)):8}") * 100 / 65536))
}

n=$(nproc)
measure() {
  local busy=$1
  start
  wait_window Lodestat >/dev/null
  for _ in $(seq "$busy"); do
    sh -c 'while :; do :; done' &
    spinners+=($!)
  done
  sleep 10
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code with $busy busy"
  stop_spinners
  newest_percent
}
for busy in 0 $((n / 2)) "$n"; do
  got=$(measure "$busy")
  want=$((busy * 100 / n))
  echo "$busy of $n processors busy: newest sample $got %, expected about $want %"
  [ "$got" -ge $((want - 20)) ] && [ "$got" -le $((want + 20)) ] || fail "load $got % with $busy of $n busy"
done
echo "cpu load: ok"
