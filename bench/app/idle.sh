#!/usr/bin/env bash
# Processor time of the whole process over a minute of idle running at
# default intervals, in one run: Lodestat counting idle time, Lodestat on
# the system's counters, and xosview, one after another on one Xvfb. The
# counting threads fill idle time by design; their user-interface thread is
# reported apart too.
# usage: bench/app/idle.sh BUILD_DIR [SECONDS]
. "$(dirname "$0")/lib.sh"
seconds=${2:-60}

# cpu_us PID TID: processor time of one thread in microseconds (schedstat
# counts nanoseconds, where stat counts whole clock ticks).
cpu_us() { awk '{print int($1 / 1000)}' "/proc/$1/task/$2/schedstat"; }
# process_us PID: the same summed over every thread of the process.
process_us() { cat /proc/"$1"/task/*/schedstat | awk '{t += $1} END {print int(t / 1000)}'; }

first_run
kill -TERM "$pid"; wait "$pid" || true
for source in 0 1; do
  "$build/lodestat-ini" set "$work/lodestat.ini" lodestat "load source" "0${source}000000" >/dev/null
  (cd "$work" && LODESTAT_DRIVER=x11 exec "$build/lodestat" >/dev/null 2>&1) &
  pid=$!
  until xdotool search --onlyvisible --name '^Lodestat$' >/dev/null 2>&1; do sleep 0.1; done
  sleep 3
  before=$(process_us "$pid"); main_before=$(cpu_us "$pid" "$pid")
  sleep "$seconds"
  after=$(process_us "$pid"); main_after=$(cpu_us "$pid" "$pid")
  name=$([ "$source" -eq 0 ] && echo "idle counting  " || echo "system counters")
  printf 'lodestat, %s  whole process %10d us, main thread %8d us in %d s\n' "$name" $((after - before)) \
    $((main_after - main_before)) "$seconds"
  kill -TERM "$pid"; wait "$pid" || true
done

(cd "$work" && exec xosview >/dev/null 2>&1) &
pid=$!
sleep 3
before=$(process_us "$pid"); sleep "$seconds"; after=$(process_us "$pid")
printf 'xosview                            whole process %10d us in %d s\n' $((after - before)) "$seconds"
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
