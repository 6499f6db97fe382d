#!/usr/bin/env bash
# A long run: Lodestat with a sample and a disk poll every second on a private
# Xvfb, its resident memory, open descriptors and X server resources (XRes,
# through xrestop) printed once a minute. Flat figures mean no leak.
# usage: bench/app/longrun.sh BUILD_DIR [SECONDS] [EVERY]
. "$(dirname "$0")/lib.sh"
seconds=${2:-3600}
every=${3:-60}
ini_tool=$build/lodestat-ini
command -v xrestop >/dev/null || { echo "longrun: needs xrestop (apt-get install xrestop)" >&2; exit 1; }

# set_word KEY INDEX VALUE: replaces one 32-bit word of a stored record.
set_word() {
  local hex
  hex=$("$ini_tool" get "$work/lodestat.ini" lodestat "$1")
  printf -v word '%02x%02x%02x%02x' $(($3 & 255)) $((($3 >> 8) & 255)) $((($3 >> 16) & 255)) $((($3 >> 24) & 255))
  "$ini_tool" set "$work/lodestat.ini" lodestat "$1" "${hex:0:$(($2 * 8))}$word${hex:$((($2 + 1) * 8))}" >/dev/null
}

# x_resources PID: the client's X resources as xrestop counts them.
x_resources() {
  xrestop -b -m 1 2>/dev/null | awk -v pid="$1" '
    /PID:/ { mine = ($0 ~ "PID: *" pid " ") }
    mine && /^\t(windows|GCs|pixmaps|pictures|cursors|unknowns) / { printf "%s %d ", $1, $3 }
    mine && /^\ttotal bytes/ { sub("~", "", $4); printf "bytes %d", $4 }'
}

report() {
  local rss fds
  rss=$(awk '/^VmRSS/{print $2}' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  printf '%6d s  rss %6d KiB  fds %3d  x: %s\n' "$1" "$rss" "$fds" "$(x_resources "$pid")"
}

first_run
kill -TERM "$pid"; wait "$pid" || true
set_word "cpu display options" 0 1
set_word "disk display options" 0 1
(cd "$work" && LODESTAT_DRIVER=${LODESTAT_DRIVER:-x11} exec "$build/lodestat" >/dev/null 2>"$work/stderr") &
pid=$!
until xdotool search --onlyvisible --name '^Lodestat$' >/dev/null 2>&1; do sleep 0.1; done
sleep 5
echo "longrun: pid $pid on DISPLAY=$DISPLAY, a sample and a disk poll every second"
start=$(date +%s)
for ((elapsed = 0; elapsed < seconds; elapsed = $(date +%s) - start)); do
  kill -0 "$pid" 2>/dev/null || { echo "longrun: lodestat ended after $elapsed s" >&2; cat "$work/stderr" >&2; exit 1; }
  report "$elapsed"
  sleep "$every"
done
report "$(($(date +%s) - start))"
kill -TERM "$pid"; wait "$pid" || echo "longrun: exit code $?"
