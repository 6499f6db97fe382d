#!/usr/bin/env bash
# The load from the system's counters ("load source" 1) follows the kernel's
# own accounting: on a few processors, with k = 0, P/2 and P of them kept
# busy, the newest sample of the graph's history reads within 2 points of
# what /proc/stat counted for those processors over the same eight seconds.
. "$(dirname "$0")/lib.sh"

# A few processors of those this test may run on: the monitor inherits the
# mask, and its counters read only those processors.
mapfile -t cpus < <(allowed_cpus | head -n 4)
p=${#cpus[@]}
list=$(IFS=,; echo "${cpus[*]}")
taskset -pc "$list" $$ >/dev/null

ini=$work/lodestat.ini
first_run
"$INI_TOOL" set "$ini" lodestat "load source" "$(hex32 1)" >/dev/null
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null

# tenths BEFORE AFTER: the busy share between two readings, in tenths of a percent.
tenths() {
  local b0 a0 b1 a1
  read -r b0 a0 <<<"$1"
  read -r b1 a1 <<<"$2"
  echo $(((b1 - b0) * 1000 / (a1 - a0 + 1)))
}

# measure K: K processors busy for ten seconds; prints the newest sample and
# the kernel's count over the eight seconds that end at the monitor's stop,
# one and two seconds before it (the sample's eight seconds lie between),
# all in tenths of a percent.
measure() {
  local k=$1 i
  spin_on "${cpus[@]:0:k}"
  start
  wait_window Lodestat >/dev/null
  local at=()
  for i in $(seq 0 10); do
    at+=("$(busy_ticks)")
    [ "$i" -eq 10 ] || sleep 1
  done
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code with $k busy"
  stop_spinners
  echo "$(newest_sample 1000) $(tenths "${at[2]}" "${at[10]}") $(tenths "${at[1]}" "${at[9]}") $(tenths "${at[0]}" "${at[8]}")"
}

results=()
for k in 0 $((p / 2)) "$p"; do
  read -r got a b c < <(measure "$k")
  lo=$(printf '%s\n' "$a" "$b" "$c" | sort -n | head -n 1)
  hi=$(printf '%s\n' "$a" "$b" "$c" | sort -n | tail -n 1)
  echo "$k of $p processors ($list) busy: newest sample $((got / 10)).$((got % 10)) %," \
    "/proc/stat $((lo / 10)).$((lo % 10)) to $((hi / 10)).$((hi % 10)) %"
  results+=("$k $got $lo $hi")
done

# The machine's other work is load on these processors too, and is counted
# by both. A k whose load held still over the seconds the sample may stand
# for is judged; one whose load moved cannot be to 2 points. The test is
# only passed when every k was judged and the spinners showed: other work
# that fills the processors leaves both reading 100 %, whatever the scale.
unjudged=""
for r in "${results[@]}"; do
  read -r k got lo hi <<<"$r"
  if [ $((hi - lo)) -gt 10 ]; then
    unjudged+=" $k spinning: the load moved by $(((hi - lo) / 10)).$(((hi - lo) % 10)) points within two seconds;"
    continue
  fi
  [ "$got" -ge $((lo - 20)) ] && [ "$got" -le $((hi + 20)) ] ||
    fail "with $k of $p busy the graph read $((got / 10)).$((got % 10)) %, /proc/stat $((lo / 10)).$((lo % 10)) to $((hi / 10)).$((hi % 10)) %"
done
read -r _ _ _ idle_hi <<<"${results[0]}"
read -r _ _ full_lo _ <<<"${results[2]}"
[ $((full_lo - idle_hi)) -ge 300 ] ||
  unjudged+=" these processors were up to $((idle_hi / 10)) % busy with none spinning;"
if [ -n "$unjudged" ]; then
  echo "too busy to judge:$unjudged"
  exit 77
fi
echo "load from the system's counters: ok"
