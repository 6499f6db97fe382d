#!/usr/bin/env bash
# Settings > CPU Display over a stored history that draws a sawtooth: the
# average-load scale redraws the CPU pane with its unit lines while the
# dialog is open; the interval spun down to 1 makes the graph step one pel
# every second; Enter saves "cpu display options" (36 bytes) as the screen
# shows it; then user-defined loads and the title bar changed live, and
# Cancel brings back the pane, the title bar and the stored record.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
# The calibration and the running average are stored so that one average
# load is exactly 1/8 of the maximum load, and the average hardly moves (it
# is past 65535 seconds). The history: ramps of 40 samples up to 64000.
calibration=2147483648
store "calibration value" $calibration
store "avg cpu total" $((calibration * 7 / 64))
store "avg cpu mult" 0
store "num samples" 65535
store_history '(k % 40 + 1) * 1600'

start
frame=$(wait_window Lodestat)
# Beside the dialog and level with it, so that the CPU pane stays in sight.
xdotool windowmove "$frame" 740 560
sleep 1.5

# grab NAME: the frame as it is on the screen now, kept for pane NAME; the
# time of the grab goes into $grabbed.
grab() {
  local fx fy fw fh
  read -r fx fy fw fh < <(geometry "$frame")
  grabbed=$(date +%s.%N)
  import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/$1.png"
}
# pane NAME: "top bottom lines" of the CPU pane in the grab, then one blue
# (graph) pel count per column, the newest 30 columns left out. Lines are
# rows mostly in the pale gray of the scale lines.
pane() {
  convert "$work/$1.png" -depth 8 txt:- | awk -F'[(,):]' '
    NR == 1 { split($0, size, /[:,]/); w = size[2] + 0; h = size[3] + 0; next }
    { c[$1, $2] = $4 "," $5 "," $6 }
    END {
      mid = int(w / 2)
      for (y = 30; y < h && c[mid, y] != "128,128,128" && c[mid, y] != "0,0,255"; y++);
      top = y
      for (; y < h && !(c[mid, y] == "128,128,128" && c[mid, y - 1] == "0,0,255"); y++);
      bottom = y - 1
      lines = 0
      for (y = top; y <= bottom; y++) {
        n = 0
        for (x = 5; x < w - 5; x++) n += c[x, y] == "204,204,204"
        lines += n > (w - 10) * 0.6
      }
      printf "%d %d %d", top, bottom, lines
      for (x = 5; x < w - 30; x++) {
        n = 0
        for (y = top; y <= bottom; y++) n += c[x, y] == "0,0,255"
        printf " %d", n
      }
      print ""
    }'
}
# now NAME: grab and analyse at once.
now_pane() { grab "$1" && pane "$1"; }
lines() { set -- $1; echo "$3"; }
# shift A B: how many pels the graph moved left from A to B, by the best
# match of B's columns with A's; prints "shift mismatches".
shift_of() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    na = split(a, A, " "); nb = split(b, B, " ")
    best = -1
    for (s = 0; s < 30; s++) {
      bad = 0
      for (i = 4; i <= nb - s - 40; i++) bad += A[i + s] != B[i]
      if (best < 0 || bad < bestBad) { best = s; bestBad = bad }
    }
    print best, bestBad
  }'
}

[ "$(lines "$(now_pane start)")" -eq 3 ] || fail "the percentage scale shows not 3 lines: $(pane start | cut -d' ' -f1-3)"
# The graph steps every 5 seconds to begin with.
grab a; t0=$grabbed; sleep 3; grab b; t1=$grabbed
read -r moved bad < <(shift_of "$(pane a)" "$(pane b)")
echo "interval 5: moved $moved pels in $(echo "$t1 - $t0" | bc) s ($bad mismatched columns)"
[ "$moved" -le 1 ] && [ "$bad" -le 2 ] || fail "the graph moved $moved pels in 3 s at interval 5"

# Control centres in the dialog, from its top-left corner, with the system font.
declare -A at=([interval]="90 58" [percent]="268 64" [average]="268 82" [user]="268 155"
  [titlebar]="17 211" [cancel]="106 251")
open_dialog() {
  press "$frame" alt+s u
  dlg=$(wait_window "Processor Display Settings")
  sleep 1
  read -r dx dy _ _ < <(geometry "$dlg")
}
gone() {
  for _ in $(seq 30); do [ -z "$(find_window "$1")" ] && return 0; sleep 0.1; done
  return 1
}
click() { set -- ${at[$1]}; xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; }
dot() { set -- ${at[$1]}; pixel $((dx + $1)) $((dy + $2)); }
menu_shown() {
  local fx fy fw fh
  read -r fx fy fw fh < <(geometry "$frame")
  [ "$(pixel $((fx + fw - 30)) $((fy + 33)))" = "204,204,204" ]
}

open_dialog
[ "$(dot percent)" = "0,0,0" ] && [ "$(dot average)" = "255,255,255" ] || fail "the dialog does not show the percentage scale"
click average
sleep 0.7
[ "$(dot average)" = "0,0,0" ] || fail "average loads not chosen"
shown=$(now_pane average)
[ "$(lines "$shown")" -eq 7 ] || fail "the average scale of 8 units shows $(lines "$shown") lines, not 7"
# SHOT=FILE: a picture of the dialog with the monitor beside it.
if [ -n "${SHOT:-}" ]; then
  read -r fx fy fw _ < <(geometry "$frame")
  read -r _ _ dw dh < <(geometry "$dlg")
  top=$((fy < dy ? fy : dy))
  import -window root -crop "$((fx + fw - dx))x$((dy + dh - top))+$dx+$top" +repage "$SHOT"
fi

# Focus on the interval and four steps down: 1 second.
click interval
press "$dlg" Down Down Down Down
sleep 0.5
grab a; t0=$grabbed; sleep 4; grab b; t1=$grabbed
read -r moved bad < <(shift_of "$(pane a)" "$(pane b)")
took=$(echo "$t1 - $t0" | bc)
echo "interval 1: moved $moved pels in $took s ($bad mismatched columns)"
[ "$bad" -le 2 ] || fail "the graph did not scroll cleanly: $bad columns differ"
[ "$moved" -ge "$(echo "$took - 1.5" | bc | cut -d. -f1)" ] && [ "$(echo "$moved <= $took + 1" | bc)" = 1 ] ||
  fail "the graph moved $moved pels in $took s at interval 1"
press "$dlg" Return
gone "Processor Display Settings" || fail "Enter did not close the dialog"
saved=$(key_hex "$ini" "cpu display options")
[ "${#saved}" -eq 72 ] || fail "cpu display options is ${#saved} hex digits long, not 36 bytes"
[ "$saved" = "$(hex32 1 0 1 0 0 1 1 1 0)" ] || fail "cpu display options: $saved"
[ "$(lines "$(now_pane saved)")" -eq 7 ] || fail "the average scale did not stay after Save"

# Live changes, then Cancel.
open_dialog
[ "$(dot average)" = "0,0,0" ] || fail "average loads not shown on reopening"
before=$(now_pane before)
click user
sleep 0.7
[ "$(lines "$(now_pane user)")" -eq 12 ] || fail "13 user-defined loads of 8 % show $(lines "$(pane user)") lines, not 12"
menu_shown || fail "no menu bar to begin with"
click titlebar
sleep 0.7
menu_shown && fail "unchecking the title bar left the menu bar"
click cancel
gone "Processor Display Settings" || fail "Cancel did not close the dialog"
sleep 0.5
menu_shown || fail "Cancel did not bring the title bar and menu back"
after=$(now_pane after)
[ "$(lines "$after")" -eq 7 ] || fail "Cancel left $(lines "$after") lines, not the 7 of the average scale"
read -r moved bad < <(shift_of "$before" "$after")
[ "$bad" -le 2 ] || fail "Cancel did not bring the pane back: $bad columns differ (moved $moved)"
[ "$(key_hex "$ini" "cpu display options")" = "$saved" ] || fail "Cancel wrote the profile"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
[ "$(key_hex "$ini" "cpu display options")" = "$saved" ] || fail "the exit changed cpu display options"
echo "processor display settings: ok"
