#!/usr/bin/env bash
# The load from the system's counters ("load source" 1) on an idle machine:
# over 20 s no thread of Lodestat is runnable at any of 40 looks, and the
# whole process uses no more processor time than xosview beside it. Then the
# Processor Settings check box switches the source at once: the counting
# threads come (after a calibration, none being stored) and go again, while
# the graph on the screen goes on.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
first_run
"$INI_TOOL" set "$ini" lodestat "load source" "$(hex32 1)" >/dev/null
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null

xosview_pid=""
trap '[ -z "$xosview_pid" ] || kill "$xosview_pid" 2>/dev/null || true; cleanup' EXIT

# process_us PID: processor time of every thread of the process, in microseconds.
process_us() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {print int(t / 1000)}'; }
# runnable PID: the threads of the process that are running or ready to run.
runnable() { cat /proc/"$1"/task/*/stat 2>/dev/null | awk '{ sub(/.*\) /, ""); if ($1 == "R") n++ } END { print n + 0 }'; }
threads() { ls /proc/"$1"/task | wc -l; }

start
frame=$(wait_window Lodestat)
if command -v xosview >/dev/null; then
  (cd "$work" && exec xosview >/dev/null 2>&1) &
  xosview_pid=$!
fi
sleep 2
[ "$(threads "$lodestat_pid")" -le 3 ] || fail "$(threads "$lodestat_pid") threads on the system's counters"
before=$(process_us "$lodestat_pid")
[ -z "$xosview_pid" ] || xbefore=$(process_us "$xosview_pid")
read -r busy0 all0 < <(busy_ticks)
seen=0 xseen=0
for _ in $(seq 40); do
  seen=$((seen + $(runnable "$lodestat_pid")))
  [ -z "$xosview_pid" ] || xseen=$((xseen + $(runnable "$xosview_pid")))
  sleep 0.5
done
read -r busy1 all1 < <(busy_ticks)
busy=$(((busy1 - busy0) * 100 / (all1 - all0 + 1)))
used=$(($(process_us "$lodestat_pid") - before))
echo "on the system's counters: $seen runnable threads seen in 40 looks (xosview: $xseen), $used us of processor time in 20 s; the machine was $busy % busy"
# On a busy machine a thread that woke waits its turn, runnable: there
# Lodestat may not be seen runnable more often than xosview.
if [ "$busy" -le 5 ]; then
  [ "$seen" -eq 0 ] || fail "$seen runnable threads seen in 40 looks on an idle machine"
else
  [ "$seen" -le $((xseen + 3)) ] || fail "$seen runnable threads seen in 40 looks, xosview $xseen"
fi
if [ -n "$xosview_pid" ]; then
  xused=$(($(process_us "$xosview_pid") - xbefore))
  echo "xosview beside it: $xused us"
  [ "$used" -le "$xused" ] || fail "Lodestat used $used us, xosview $xused us"
  kill "$xosview_pid"
  xosview_pid=""
else
  echo "no xosview here: the comparison with it is left out"
fi

open_processor_settings
# wait_threads OP COUNT: up to 10 s for the thread count to compare so.
wait_threads() {
  for _ in $(seq 100); do
    [ "$(threads "$lodestat_pid")" "$1" "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
n=$(nproc)
few=$(threads "$lodestat_pid")
checked_dark=$(dark load_source)
click load_source
wait_threads -ge $((few + n)) || fail "no counting threads after the box was unchecked: $(threads "$lodestat_pid")"
[ "$(dark load_source)" -lt "$checked_dark" ] || fail "the box still shows checked"
echo "unchecked: $(threads "$lodestat_pid") threads"
# Counting: "Re-calibrate maximum load now" is enabled again, so its text is
# as dark as the box beside it.
click load_source
wait_threads -le "$few" || fail "the counting threads stayed after the box was checked: $(threads "$lodestat_pid")"
echo "checked again: $(threads "$lodestat_pid") threads"
click ok
sleep 1
cpu_pane_shot() {
  local fx fy fw fh
  read -r fx fy fw fh < <(geometry "$frame")
  # The graph's top 100 rows, right edge included: the newest columns are
  # drawn there, and an idle history scrolls by without a change.
  import -window root -crop "$((fw - 8))x100+$((fx + 4))+$((fy + 45))" "$work/$1.png"
}
cpu_pane_shot before
# Every processor it may use busy, so the new columns rise well into the
# picture, whatever the number of processors.
spin "$n"
sleep 6
stop_spinners
cpu_pane_shot after
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
echo "$changed pels of the graph changed in 6 s"
[ "${changed%% *}" -ge 1 ] 2>/dev/null || fail "the graph did not go on after the switches"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
[ "$(le32 "$(key_hex "$ini" "load source")")" -eq 1 ] || fail "Ok stored the choice"
echo "load source: ok"
