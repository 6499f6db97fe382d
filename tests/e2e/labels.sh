#!/usr/bin/env bash
# A drive label in UTF-8 reads right in the drive report: an ext4 image
# labelled "Données-Ф" on a loop device, the report of each bar opened in
# turn, and the label's line found in the report's pels exactly as the test
# draws it from the system font (one bit per pel, 12 pels per em at 96 dpi).
# Needs root for the mount.
. "$(dirname "$0")/lib.sh"

label='Données-Ф'
mount_loop_drives "u=$label"

# Horizontal bars of even width, the disk pane three quarters of the client.
start_with_disk_pane 49152 1 43008 61952 0 0 0 0 0 0 0 1 0 0 1
sleep 1.5
read -r fx fy fw fh < <(geometry "$frame")
import -window root -crop "${fw}x${fh}+$fx+$fy" +repage "$work/bars.png"
cp "$work/bars.png" "${E2E_SHOTS:-$work}/labels-bars.png" 2>/dev/null || true

# The bars, horizontal: runs of rows of the disk pane where a drive letter
# is drawn in black near the bars' left end.
band=$((fw / 6 - 6))
bar_centres() {
  convert "$work/bars.png" -crop "${band}x$((fh * 55 / 100))+6+$((fh * 40 / 100))" +repage \
    -fill white +opaque "rgb(0,0,0)" -negate -scale "1x$((fh * 55 / 100))!" -threshold 0 txt:- |
    awk -F'[,: ]+' -v top=$((fh * 40 / 100)) \
      'NR > 1 { on = ($0 ~ /#FFFFFF/); if (on && !was) s = $2; if (!on && was) print top + int((s + $2) / 2); was = on }'
}
centres=$(bar_centres)
[ -n "$centres" ] || fail "no drive letter on the bars"
found=
for y in $centres; do
  xdotool mousemove $((fx + fw / 2)) $((fy + y)) click --repeat 2 --delay 60 3
  box=$(report_window)
  [ -n "$box" ] || fail "no drive status report after a button-2 double-click at y $y"
  # The box may show before its text is painted on a busy machine: a few looks.
  for _ in 1 2 3 4 5; do
    sleep 0.3
    import -window "$box" -depth 8 "$work/report.ppm"
    if place=$(text_in "$work/report.ppm" "Drive label: $label" 2>/dev/null); then
      found=$(xdotool getwindowname "$box")
      convert "$work/report.ppm" "${E2E_SHOTS:-$work}/labels-report.png" 2>/dev/null || true
      break
    fi
    # A report of another drive has its own label line: no need to wait for this one.
    text_in "$work/report.ppm" "Drive letter: " >/dev/null 2>&1 && break
  done
  press "$box" Escape
  sleep 0.3
  [ -n "$found" ] && break
done
[ -n "$found" ] || fail "no report shows the line \"Drive label: $label\" as the font draws it"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "labels: ok ($found, label at $place)"
