#!/usr/bin/env bash
# Time from start to the first painted frame, and resident memory after the
# start, of Lodestat (with a calibrated profile) and of xosview, on one Xvfb.
# usage: bench/app/startup.sh BUILD_DIR [RUNS]
. "$(dirname "$0")/lib.sh"
runs=${2:-10}

now_ms() { date +%s%3N; }

# first_paint PID NAME: ms until a visible window NAME shows a pel that is not black.
first_paint() {
  local start=$1 name=$2 id
  while :; do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      eval "$(xdotool getwindowgeometry --shell "$id")"
      local p
      p=$(import -window root -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT - 10))" -depth 8 txt:- 2>/dev/null | tail -n 1)
      case $p in *"(0,0,0)"*|"") ;; *) echo $(($(now_ms) - start)); return ;; esac
    fi
    sleep 0.005
  done
}

rss_kib() { awk '/^VmRSS/{print $2}' "/proc/$1/status"; }

measure() {
  local label=$1 name=$2; shift 2
  local times=() rss=0
  for _ in $(seq "$runs"); do
    local t0 pid
    t0=$(now_ms)
    (cd "$work" && exec "$@" >/dev/null 2>&1) &
    pid=$!
    times+=("$(first_paint "$t0" "$name")")
    sleep 2
    rss=$(rss_kib "$pid")
    kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  done
  local sorted median
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  median=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
  printf '%-10s first paint median %5d ms (min %d, max %d)   resident %6d KiB\n' "$label" "$median" \
    "$(echo "$sorted" | head -n 1)" "$(echo "$sorted" | tail -n 1)" "$rss"
}

# A calibrated profile: one first run, answered and ended.
first_run
sleep 1; kill -TERM "$pid"; wait "$pid" || true

measure lodestat '^Lodestat$' env LODESTAT_DRIVER=x11 "$build/lodestat"
measure xosview 'xosview' xosview
