#!/usr/bin/env bash
# Tooltips: the pointer resting on the CPU graph shows the sample under it
# and when it was taken ("before the last start" for one from the profile);
# resting on a bar shows the drive's letter, mount point, type and space as
# df -h counts them. Each text is read back from the tooltip's pels against
# the same text drawn here from the system font, apart from the program. A move, a key or a
# click hides it; it never takes the focus, never opens over the help
# window, and stays whole on the screen. Needs root for the loop mount.
. "$(dirname "$0")/lib.sh"

mount_loop_drives t
dd if=/dev/zero of="$work/mnt/t/fill" bs=1M count=20 status=none
sync
mnt=$work/mnt/t

ini=$work/lodestat.ini
first_run
# Every stored sample 37 % (24248 of 65536); a sample and a poll every second;
# vertical bars; the divider half way.
store_history 24248
store "cpu display options" 1 0 1 0 0 1 1 0 0
store "disk display options" 1 43008 61952 0 0 1 0 0 0 0 0 0 0 0
store "size percent" 32768

start
frame=$(wait_window Lodestat)
xdotool windowmove "$frame" 40 40
sleep 3
read -r fx fy fw fh < <(geometry "$frame")
press "$frame" Right
focus=$(xdotool getwindowfocus)

# rest X Y: the pointer comes to rest at (X, Y), arriving by a short move.
rest() {
  xdotool mousemove "$(($1 - 2))" "$2"
  sleep 0.1
  xdotool mousemove "$1" "$2"
  sleep 0.6
}
# tip LINE...: the tooltip's place in $tip and 0, 1 when a line is not in it,
# 2 when none shows.
tip() {
  local id x y w h
  tip=""
  for id in $(xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null); do
    [ "$id" != "$frame" ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && tip=$(geometry "$id")
  done
  [ -n "$tip" ] || return 2
  [ $# -gt 0 ] || return 0
  read -r x y w h <<<"$tip"
  import -window root -crop "${w}x$h+$x+$y" +repage -depth 8 "$work/tip.ppm"
  text_in "$work/tip.ppm" "$@" >/dev/null
}
# shows LINE...: tip, tried for up to 3 s while the machine is busy.
# now_us: the time in microseconds.
now_us() { echo "${EPOCHREALTIME/./}"; }
shows() {
  local until=$(($(now_us) + 3000000))
  while [ "$(now_us)" -lt "$until" ]; do
    tip "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  tip "$@"
}
# hidden: no tooltip within the 0.45 s after an action, before a new rest ends.
hidden() {
  local until=$(($(now_us) + 450000))
  while :; do
    tip x 2>/dev/null || [ $? -ne 2 ] || return 0
    [ "$(now_us)" -lt "$until" ] || return 1
    sleep 0.05
  done
}
percents=$(seq -f '%g %%' 0 100 | paste -sd'|')
recent() { for back in 0 1 2 3 4 5; do date -d "-$back sec" +%H:%M:%S; done | paste -sd'|'; }

# A stored sample, well left of the few taken since the start.
rest $((fx + 30)) $((fy + fh / 3))
shows "37 %" "before the last start" || fail "the tooltip of a stored sample does not read '37 %, before the last start'"
[ "$(xdotool getwindowfocus)" = "$focus" ] || fail "the tooltip took the focus"
# The newest sample, in the rightmost column.
rest $((fx + fw - 6)) $((fy + fh / 3))
shows "$percents" "$(recent)" || fail "the tooltip of the newest sample does not show a load and the time just now"

# Moving, a key and a click each hide it.
xdotool mousemove_relative -- -3 0
hidden || fail "the tooltip stayed while the pointer moved"
shows "$percents" "$(recent)" || fail "no tooltip after the pointer came to rest again"
xdotool key Right
hidden || fail "a key did not hide the tooltip"
rest $((fx + fw - 20)) $((fy + fh / 3))
shows "$percents" >/dev/null || fail "no tooltip before the click"
xdotool click 3
hidden || fail "a click did not hide the tooltip"

# df -h's figures of the test's drive, in the tooltip's words.
size_text() {
  awk -v b="$1" 'function ceil(v) { return v == int(v) ? v : int(v) + 1 }
  BEGIN {
    if (b < 1024) { printf "%d B", b; exit }
    split("KiB MiB GiB TiB PiB EiB", unit, " "); d = 1024; u = 1
    while (u < 6 && b / d >= 1024) { d *= 1024; u++ }
    t = ceil(b * 10 / d)
    if (t < 1000) printf "%d.%d %s", int(t / 10), t % 10, unit[u]
    else if (ceil(b / d) >= 1024) printf "1.0 %s", unit[u + 1]
    else printf "%d %s", ceil(b / d), unit[u]
  }'
}
read -r size used avail < <(df -B1 --output=size,used,avail "$mnt" | tail -n 1)
percent=$(( (used * 100 + used + avail - 1) / (used + avail) ))
expected="$(size_text "$used") of $(size_text "$size") used ($percent %), $(size_text "$avail") free"
letters=$(for l in {D..Z}; do printf '%s: %s (ext4)|' "$l" "$mnt"; done)
letters=${letters%|}

# The bars' places: runs of the usage, warning and full colours on a row
# just above the client's bottom edge; the test's drive is one of them.
import -window root -crop "${fw}x1+$fx+$((fy + fh - 8))" -depth 8 txt:- >"$work/row.txt"
centres=$(awk -F'[,: ]+' '/#00FF00|#FFFF00|#FF0000/ { if ($1 != last + 1) { if (n) print int((s + last) / 2); s = $1; n = 1 } last = $1 }
  END { if (n) print int((s + last) / 2) }' "$work/row.txt")
[ -n "$centres" ] || fail "no bar on the monitor"
found=""
for cx in $centres; do
  rest $((fx + cx)) $((fy + fh - 30))
  if shows "$letters" 2>/dev/null; then found=$cx; break; fi
done
[ -n "$found" ] || fail "no bar's tooltip names $mnt (ext4)"
shows "$letters" "$expected" || fail "the drive's tooltip does not read '$expected'"
read -r tx ty tw th <<<"$tip"
[ -n "${SHOT:-}" ] && import -window root -crop "$((tx + tw - fx + 10))x$((fh))+$fx+$fy" +repage "$SHOT"

# Whole on the screen at the screen's bottom-right corner.
read -r sw sh < <(xdotool getdisplaygeometry)
xdotool windowmove "$frame" $((sw - fw)) $((sh - fh))
sleep 1
rest $((sw - 8)) $((sh - 12))
shows x 2>/dev/null || true
[ -n "$tip" ] || fail "no tooltip at the screen's corner"
read -r tx ty tw th <<<"$tip"
[ "$tx" -ge 0 ] && [ "$ty" -ge 0 ] && [ $((tx + tw)) -le "$sw" ] && [ $((ty + th)) -le "$sh" ] ||
  fail "the tooltip at $tx,$ty ${tw}x$th is not whole on the ${sw}x$sh screen"

# Beside the help window: where the tooltip would lie over it, none opens;
# farther away one does.
xdotool windowmove "$frame" 40 40
sleep 0.5
press "$frame" F1
help=$(wait_window "Lodestat Help")
sleep 0.5
read -r hx hy hw hh < <(geometry "$help")
[ "$hx" -ge $((fx + fw)) ] || fail "the help window is not to the right of the monitor"
rest $((hx - 14)) $((fy + fh / 3))
sleep 1
rc=0; tip || rc=$?
[ "$rc" -eq 2 ] || fail "a tooltip opened over the help window"
rest $((fx + 30)) $((fy + fh / 3))
shows "37 %" "before the last start" || fail "no tooltip away from the help window"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "tooltip: ok"
