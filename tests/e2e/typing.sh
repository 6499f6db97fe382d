#!/usr/bin/env bash
# Typing into the Disk Display dialog's warning field under the us and de
# layouts: 99 with the full level at 95 shows as typed until the field is
# left, then shows 95, as the same field spun to 95 does, and Enter stores
# 95 % (62208); the monitor never took the 9 on the way. Characters no
# number has are refused: the field keeps what it showed.
. "$(dirname "$0")/lib.sh"

command -v setxkbmap >/dev/null || { echo "no setxkbmap: not run"; exit 77; }
trap 'setxkbmap us 2>/dev/null || true; cleanup' EXIT
ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)

# The warning field's row: the field and its label, beside the dialog's left edge.
shot_field() {
  import -window root -crop "100x20+$((dx + 320))+$((dy + 246))" +repage "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }
differ() { ! same "$@"; }
# until_shot NAME TEST...: pictures the field as NAME until TEST holds, for
# at most 5 s: a machine busy with other tests may be slow to draw.
until_shot() {
  local name=$1
  shift
  for _ in $(seq 50); do
    shot_field "$name"
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
warning_stored() { le32 "$(key_hex "$ini" "disk display options" | cut -c9-16)"; }

# The reference: the warning field spun from 66 up to its limit and left.
open_disk_display
press "$dlg" Tab Tab Tab Tab $(printf 'Up %.0s' $(seq 35)) Tab
# The picture once the field has settled: two in a row alike.
for _ in $(seq 25); do
  shot_field spun
  sleep 0.2
  shot_field settled
  same spun settled && break
done
same spun settled || fail "the spun field never settled"
press "$dlg" Return
for _ in $(seq 50); do
  [ "$(warning_stored)" = 62208 ] && break
  sleep 0.1
done
[ "$(warning_stored)" = 62208 ] || fail "spun warning level: $(warning_stored)"
"$INI_TOOL" set "$ini" lodestat "disk display options" "$(hex32 181 43008 61952 0 0 0 0 0 0 1 0 0 1 1)" >/dev/null
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"

for layout in us de; do
  setxkbmap "$layout" || fail "setxkbmap $layout"
  start
  frame=$(wait_window Lodestat)
  open_disk_display
  press "$dlg" Tab Tab Tab Tab
  # Shifted digits of either layout and a letter are no digits.
  xdotool key --delay 30 shift+1 shift+7 a
  sleep 0.5
  shot_field refused
  xdotool type --delay 60 99
  until_shot typed differ refused typed || fail "$layout: the typed 99 did not show"
  # Past the second's pause, in which a number within the limits would be taken.
  sleep 1.5
  shot_field typed
  same typed spun && fail "$layout: the field showed 95 before it was left"
  press "$dlg" Tab
  until_shot left same left spun || fail "$layout: the field left with 99 does not show 95 as the spun one does"
  press "$dlg" Return
  for _ in $(seq 50); do
    [ -z "$(find_window "Disk Display Settings")" ] && break
    sleep 0.1
  done
  [ -z "$(find_window "Disk Display Settings")" ] || fail "$layout: Enter did not close the dialog"
  [ "$(warning_stored)" = 62208 ] || fail "$layout: warning level stored $(warning_stored), not 95 %"
  "$INI_TOOL" set "$ini" lodestat "disk display options" "$(hex32 181 43008 61952 0 0 0 0 0 0 1 0 0 1 1)" >/dev/null
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "$layout: exit code"
done
echo "typing: ok"
