#!/usr/bin/env bash
# Processor time of the user-interface thread over a minute of idle running at
# default intervals, Lodestat against xosview, on one Xvfb. The sampler's
# counting threads fill idle time by design and are reported apart.
# usage: bench/app/idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
work=$(mktemp -d)
display=:$((250 + RANDOM % 50))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1
ticks=$(getconf CLK_TCK)

# cpu_ms PID TID: user + system time of one thread in ms.
cpu_ms() { awk -v t="$ticks" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/task/$2/stat"; }
process_ms() { awk -v t="$ticks" '{print int(($14 + $15) * 1000 / t)}' "/proc/$1/stat"; }

(cd "$work" && LODESTAT_DRIVER=sdl "$build/lodestat" >/dev/null 2>&1) &
pid=$!
until xdotool search --onlyvisible --name '^$' >/dev/null 2>&1; do sleep 0.1; done
sleep 0.3; xdotool key Return
until xdotool search --onlyvisible --name '^Lodestat$' >/dev/null 2>&1; do sleep 0.1; done
sleep 3
before=$(cpu_ms "$pid" "$pid"); sleep "$seconds"; after=$(cpu_ms "$pid" "$pid")
printf 'lodestat  main thread %5d ms in %d s\n' $((after - before)) "$seconds"
kill -TERM "$pid"; wait "$pid" || true

(cd "$work" && exec xosview >/dev/null 2>&1) &
pid=$!
sleep 3
before=$(process_ms "$pid"); sleep "$seconds"; after=$(process_ms "$pid")
printf 'xosview   whole process %5d ms in %d s\n' $((after - before)) "$seconds"
kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
