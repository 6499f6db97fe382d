#!/usr/bin/env bash
# Stops and continues (SIGSTOP, SIGCONT) leave no false load: no sample
# after them is higher than the highest of the same run without the stops,
# plus 5 points (on an idle machine: none above 5 %). The run without the
# stops, just before, keeps the test fair when other work loads the machine;
# when even that reads more than 25 %, the machine is too busy and the test
# is skipped.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
first_run
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null

# highest N: the highest of the N newest stored samples, in hundredths of a
# percent.
highest() {
  local data index position sample top=0
  data=$(key_hex "$ini" "cpu data")
  index=$(le32 "$(key_hex "$ini" "num cpu data")")
  for k in $(seq 0 $(($1 - 1))); do
    position=$(((index - k + 1280) % 1280))
    sample=$(($(le32 "${data:$((position * 8)):8}") * 10000 / 65536))
    [ "$sample" -gt "$top" ] && top=$sample
  done
  echo "$top"
}

# run STOPS: a run of 8 seconds, then (with STOPS 1) three stops of 3 seconds
# a little over a second apart, then 3 seconds; the highest sample of those
# last 3 seconds, whose eight-second load covers all three stops.
# With STOPS 0 the run sleeps where the other stops.
run() {
  start
  wait_window Lodestat >/dev/null
  sleep 8
  for round in 1 2 3; do
    [ "$round" -gt 1 ] && sleep 1.3
    [ "$1" -gt 0 ] && kill -STOP "$lodestat_pid"
    sleep 3
    [ "$1" -gt 0 ] && kill -CONT "$lodestat_pid"
  done
  sleep 3
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
  highest 3
}
quiet=$(run 0)
[ "$quiet" -gt 2500 ] && { echo "the machine reads $quiet without a stop: too busy to judge"; exit 77; }
stopped=$(run 1)
echo "load after the stops: $stopped, without them: $quiet (hundredths of a percent)"
[ "$stopped" -le $((quiet + 500)) ] || fail "a false load of $stopped after the stops, $quiet without them"
echo "resume: ok"
