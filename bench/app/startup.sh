#!/usr/bin/env bash
# Start-up and resident memory of Lodestat (with a calibrated profile) and of
# xosview, in one run on one Xvfb: the time to the X MapNotify of the first
# window and to its first painted pel (firstpel, polling one pel every half
# millisecond), and the resident memory two seconds after the start. Prints
# the median, minimum and maximum of RUNS runs each, and Lodestat's resident
# memory by mapping from the last run.
# usage: bench/app/startup.sh BUILD_DIR [RUNS]
. "$(dirname "$0")/lib.sh"
runs=${2:-11}
timer=$build/bench/app/firstpel
[ -x "$timer" ] || { echo "startup: build $timer first" >&2; exit 1; }

# column N: the median, min and max of column N of the runs file.
column() {
  sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {printf "%7.1f (%.1f to %.1f)", v[int((NR + 1) / 2)], v[1], v[NR]}'
}

measure() {
  local label=$1; shift
  local file=$work/$label.runs
  : >"$file"
  for _ in $(seq "$runs"); do
    (cd "$work" && "$timer" -s "$work/$label.smaps" "$@") >>"$file"
  done
  printf '%-9s MapNotify %s ms   first pel %s ms   resident %s KiB\n' "$label" "$(column "$file" 1)" \
    "$(column "$file" 2)" "$(column "$file" 3)"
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

measure lodestat env LODESTAT_DRIVER=x11 "$build/lodestat"
measure xosview xosview
echo "lodestat resident memory by mapping:"
smaps_by_mapping "$work/lodestat.smaps"
echo "xosview resident memory by mapping:"
smaps_by_mapping "$work/xosview.smaps" | head -n 12
