#!/usr/bin/env bash
# Stops and continues (SIGSTOP, SIGCONT) leave no false load: the highest
# sample after them reads no more above the real load of those seconds (the
# busy time of the processors the test may run on, from /proc/stat) than the
# same run without the stops reads above its own, plus 5 points. Judging each
# run by its own seconds keeps the test fair when other work on the machine
# starts or ends between the two runs; when the real load is over 25 %, the
# machine is too busy and the test is skipped.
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
# a little over a second apart, then 3 seconds. Prints the highest sample of
# those last 3 seconds, whose eight-second load covers all three stops, and
# the real load from the first stop on, both in hundredths of a percent.
# With STOPS 0 the run sleeps where the other stops.
run() {
  local busy0 all0 busy1 all1
  start
  wait_window Lodestat >/dev/null
  sleep 8
  read -r busy0 all0 < <(busy_ticks "$lodestat_pid")
  for round in 1 2 3; do
    [ "$round" -gt 1 ] && sleep 1.3
    [ "$1" -gt 0 ] && kill -STOP "$lodestat_pid"
    sleep 3
    [ "$1" -gt 0 ] && kill -CONT "$lodestat_pid"
  done
  sleep 3
  read -r busy1 all1 < <(busy_ticks "$lodestat_pid")
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
  echo "$(highest 3) $(((busy1 - busy0) * 10000 / (all1 - all0 > 0 ? all1 - all0 : 1)))"
}
too_busy() {
  if [ "$1" -gt 2500 ]; then
    echo "the machine is $1 busy (hundredths of a percent): too busy to judge"
    exit 77
  fi
}
read -r quiet quiet_real < <(run 0)
too_busy "$quiet_real"
read -r stopped stopped_real < <(run 1)
too_busy "$stopped_real"
echo "load after the stops: $stopped (real $stopped_real), without them: $quiet (real $quiet_real), hundredths of a percent"
[ $((stopped - stopped_real)) -le $((quiet - quiet_real + 500)) ] ||
  fail "a false load of $stopped after the stops, against a real $stopped_real; $quiet without them, real $quiet_real"
echo "resume: ok"
