#!/usr/bin/env bash
# Start-up and resident memory of Lodestat (with a calibrated profile) and of
# xosview, in one run on one Xvfb: the time to the X MapNotify of the first
# window and to its first painted pel (firstpel, polling one pel every half
# millisecond), and the resident memory two seconds after the start, of the
# program alone and with its helper processes. The programs take turns, run
# by run, so a change in the machine's load falls on both alike. Prints the
# median, minimum and maximum of RUNS runs each, the load average before and
# after, and the resident memory by mapping from the last run of each. The
# proportional set size divides each shared page among the processes that
# map it, so the program and its helper summed count the C library once.
# Lodestat starts twice a turn: "cold" without a glyph cache (so it opens
# FreeType and writes the cache as it ends), "warm" with the cache the
# previous start left.
# usage: bench/app/startup.sh BUILD_DIR [RUNS [OTHER_BUILD_DIR]]
#   OTHER_BUILD_DIR: another build of Lodestat measured in the same turns
#   (before and after a change).
#   LODESTAT_BENCH_CPUS=LIST (taskset's list, say 12-14) runs every measured
#   program on those processors only.
. "$(dirname "$0")/lib.sh"
runs=${2:-11}
timer=$build/bench/app/firstpel
[ -x "$timer" ] || { echo "startup: build $timer first" >&2; exit 1; }

# column N: the median, min and max of column N of the runs file.
column() {
  sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {printf "%7.1f (%.1f to %.1f)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

# The driver by the environment, not through env(1): its exec would count
# as the monitor's start-up.
export LODESTAT_DRIVER=x11
pinned=()
if [ -n "${LODESTAT_BENCH_CPUS:-}" ]; then pinned=(taskset -c "$LODESTAT_BENCH_CPUS"); fi

# run LABEL COMMAND...: one timed start, appended to LABEL's runs.
run() {
  local label=$1; shift
  (cd "$work" && "$timer" -s "$work/$label.smaps" "${pinned[@]}" "$@") >>"$work/$label.runs"
}

report() {
  local file=$work/$1.runs
  printf '%-15s MapNotify %s ms   first pel %s ms\n' "$1" "$(column "$file" 1)" "$(column "$file" 2)"
  printf '%-15s resident %s KiB   with its helpers %s KiB\n' "" "$(column "$file" 3)" "$(column "$file" 4)"
  printf '%-15s proportional %s KiB   with its helpers %s KiB\n' "" "$(column "$file" 5)" "$(column "$file" 6)"
}

# smaps_by_mapping FILE: resident KiB per mapped file (anonymous parts by kind).
smaps_by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ /{name = $6; if (name == "") name = "[anonymous]"}
       /^Rss:/{rss[name] += $2; total += $2}
       END {for (n in rss) printf "%8d KiB  %s\n", rss[n], n; printf "%8d KiB  total\n", total}' "$1" | sort -rn
}

# A calibrated profile: one first run, answered and ended.
first_run
sleep 1; kill -TERM "$pid"; wait "$pid" || true

other=${3:+$(cd "$3" && pwd)}
labels=(lodestat-cold lodestat-warm xosview)
if [ -n "$other" ]; then labels+=(lodestat-other); fi
for label in "${labels[@]}"; do : >"$work/$label.runs"; done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)${LODESTAT_BENCH_CPUS:+, on processors $LODESTAT_BENCH_CPUS}"
for _ in $(seq "$runs"); do
  rm -rf "$XDG_CACHE_HOME"
  run lodestat-cold "$build/lodestat"
  run lodestat-warm "$build/lodestat"
  run xosview xosview 2>/dev/null
  if [ -n "$other" ]; then run lodestat-other "$other/lodestat"; fi
done
[ -n "$(ls -A "$XDG_CACHE_HOME/lodestat" 2>/dev/null)" ] || echo "warning: the cold starts left no glyph cache" >&2
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for label in "${labels[@]}"; do report "$label"; done
if [ -n "$other" ]; then echo "lodestat-other: $other/lodestat"; fi
echo "lodestat (warm) resident memory by mapping:"
smaps_by_mapping "$work/lodestat-warm.smaps"
echo "xosview resident memory by mapping:"
smaps_by_mapping "$work/xosview.smaps" | head -n 16
