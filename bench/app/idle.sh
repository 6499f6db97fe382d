#!/usr/bin/env bash
# Processor time of the user-interface thread over a minute of idle running at
# default intervals, Lodestat against xosview, on one Xvfb. The sampler's
# counting threads fill idle time by design and are reported apart.
# usage: bench/app/idle.sh BUILD_DIR [SECONDS]
. "$(dirname "$0")/lib.sh"
seconds=${2:-60}

# cpu_us PID TID: processor time of one thread in microseconds (schedstat
# counts nanoseconds, where stat counts whole clock ticks).
cpu_us() { awk '{print int($1 / 1000)}' "/proc/$1/task/$2/schedstat"; }
# process_us PID: the same summed over every thread of the process.
process_us() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {print int(t / 1000)}'; }

first_run
sleep 3
before=$(cpu_us "$pid" "$pid"); sleep "$seconds"; after=$(cpu_us "$pid" "$pid")
printf 'lodestat  main thread   %8d us in %d s\n' $((after - before)) "$seconds"
kill -TERM "$pid"; wait "$pid" || true

(cd "$work" && exec xosview >/dev/null 2>&1) &
pid=$!
sleep 3
before=$(process_us "$pid"); sleep "$seconds"; after=$(process_us "$pid")
printf 'xosview   whole process %8d us in %d s\n' $((after - before)) "$seconds"
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
