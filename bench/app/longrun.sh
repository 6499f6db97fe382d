#!/usr/bin/env bash
# A long run: Lodestat with a sample and a disk poll every second on a private
# Xvfb, each settings dialog and the product box opened and closed ROUNDS
# times (200 by default) by xdotool, spread evenly over the run; its resident
# memory, open descriptors and X server resources (XRes, through xrestop)
# printed once a minute. Flat figures mean no leak.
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

# Menu keys, title, and the centre of Cancel from the dialog's top-left
# corner with the system font; the product box has no Cancel, Enter is its Ok.
dialogs=("alt+s c|Colors|138 191"
  "alt+s u|Processor Display Settings|106 251"
  "alt+s p|Processor Settings|128 158"
  "alt+s k|Disk Display Settings|238 347"
  "alt+s d|Disk Setttings|122 286"
  "alt+h p|Lodestat Info|")
rounds=${ROUNDS:-200}
cycles=0 failed=0

# shown TITLE: the id of the visible window titled TITLE, if any.
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }

# others: the visible windows other than the frame and the root's.
others() {
  xdotool search --onlyvisible --name '.*' 2>/dev/null | while read -r w; do
    [ "$w" = "$frame" ] || [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] || echo "$w"
  done
}

# dismiss ID CANCEL: a click on the Cancel button at CANCEL ("X Y" inside
# window ID), or Enter when CANCEL is empty (the product box).
dismiss() {
  local x y
  if [ -n "$2" ]; then
    read -r x y < <(xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
    set -- $2
    xdotool mousemove $((x + $1)) $((y + $2)) click 1
  else
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --clearmodifiers Return
  fi
}

# close_window ID: closes a dialog with its Cancel, the product box with
# Enter, anything else (the help window) with Esc.
close_window() {
  local name spec keys title cancel
  name=$(xdotool getwindowname "$1" 2>/dev/null) || return 0
  for spec in "${dialogs[@]}"; do
    IFS='|' read -r keys title cancel <<<"$spec"
    [ "$title" = "$name" ] || continue
    dismiss "$1" "$cancel"
    return 0
  done
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
}

# settle: after a key lost or a click gone astray on a loaded machine, waits
# for a late dialog and closes whatever it or the click opened, so the next
# cycle starts from the frame alone again.
settle() {
  local w
  sleep 3
  for _ in 1 2 3 4 5; do
    [ -z "$(others)" ] && return 0
    for w in $(others); do close_window "$w"; sleep 0.5; done
    sleep 2
  done
  echo "longrun: still open: $(for w in $(others); do xdotool getwindowname "$w"; done | paste -sd,)" >&2
}

# cycle SPEC: opens the dialog from the frame's menu and closes it; a dialog
# that does not open or close within 10 s counts as failed.
cycle() {
  local keys title cancel id
  IFS='|' read -r keys title cancel <<<"$1"
  xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame" 2>/dev/null || true
  xdotool key --clearmodifiers $keys
  for _ in $(seq 100); do id=$(shown "$title"); [ -n "$id" ] && break; sleep 0.1; done
  if [ -z "$id" ]; then failed=$((failed + 1)); echo "longrun: $title did not open" >&2; settle; return 0; fi
  sleep 0.3
  dismiss "$id" "$cancel"
  for _ in $(seq 100); do [ -z "$(shown "$title")" ] && break; sleep 0.1; done
  if [ -n "$(shown "$title")" ] || [ -n "$(others)" ]; then
    failed=$((failed + 1)); echo "longrun: $title did not close" >&2
    settle
    return 0
  fi
  cycles=$((cycles + 1))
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
frame=$(shown Lodestat)
sleep 5
total=$((rounds * ${#dialogs[@]}))
echo "longrun: pid $pid on DISPLAY=$DISPLAY, a sample and a disk poll every second, $total dialogs opened and closed"
start=$(date +%s)
next_report=0 k=0
for ((elapsed = 0; elapsed < seconds; elapsed = $(date +%s) - start)); do
  kill -0 "$pid" 2>/dev/null || { echo "longrun: lodestat ended after $elapsed s" >&2; cat "$work/stderr" >&2; exit 1; }
  if ((elapsed >= next_report)); then
    report "$elapsed"
    next_report=$((next_report + every))
  elif ((k < total && elapsed * total >= k * seconds)); then
    cycle "${dialogs[k % ${#dialogs[@]}]}"
    k=$((k + 1))
  else
    sleep 0.2
  fi
done
# The end's figures after the last dialog has closed.
while ((k < total)); do cycle "${dialogs[k % ${#dialogs[@]}]}"; k=$((k + 1)); done
report "$(($(date +%s) - start))"
echo "longrun: $cycles dialogs opened and closed, $failed failed to open or close"
kill -TERM "$pid"; wait "$pid" || echo "longrun: exit code $?"
