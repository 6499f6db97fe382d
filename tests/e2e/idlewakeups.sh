#!/usr/bin/env bash
# Between samples the user-interface thread sleeps: left alone on the system's
# counters, with its one-second timer and the pointer off its window, it
# wakes twice a second at most: for the timer, and for the server's answer
# to the new column's present. Its voluntary context switches (each a sleep it
# went into) are counted over six idle seconds; a busy machine preempts a
# thread (involuntary switches) but does not make it sleep more often.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
first_run
"$INI_TOOL" set "$ini" lodestat "load source" "$(hex32 1)" >/dev/null

# sleeps TID: the voluntary context switches of a thread of the monitor so far.
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$lodestat_pid/task/$1/status"; }

xdotool mousemove 0 0
start
wait_window Lodestat >/dev/null
sleep 2
before=$(sleeps "$lodestat_pid")
sleep 6
after=$(sleeps "$lodestat_pid")
woke=$((after - before))
echo "the user-interface thread went to sleep $woke times in 6 idle seconds"
# Two a second, and a second's slack for the moment the count is read.
[ "$woke" -le 14 ] || fail "the user-interface thread woke $woke times in 6 idle seconds"
echo "idle wake-ups: ok"
