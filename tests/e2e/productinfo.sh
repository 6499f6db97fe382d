#!/usr/bin/env bash
# Help > Product information: "Lodestat Info" with its picture, texts and Ok;
# Esc and the close request leave it open; while it is open the CPU graph
# goes on scrolling and clicks on the monitor do nothing; a click on Ok closes it.
. "$(dirname "$0")/lib.sh"

start
press "$(wait_window "")" Return
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
start
frame=$(wait_window Lodestat)
# Away from where the box opens, so the graph's newest columns stay in sight.
xdotool windowmove "$frame" 700 200
sleep 2
read -r fx fy fw fh < <(geometry "$frame")
press "$frame" alt+h p
box=$(wait_window "Lodestat Info")
sleep 1
read -r bx by bw bh < <(geometry "$box")
[ -n "${SHOT:-}" ] && import -window root -crop "${bw}x${bh}+${bx}+${by}" +repage "$SHOT"
# The picture: not the dialog's pale gray in its middle.
[ "$(pixel $((bx + bw / 2)) $((by + bh / 3)))" != "204,204,204" ] || fail "no product picture"

# The texts and Ok where the template puts them: black ink in each one's
# place, none between them. Places are in dialog units from the bottom-left
# of the room inside the 3-pel border; the units come from the box's size.
import -window root -crop "${bw}x${bh}+${bx}+${by}" +repage "$work/box.png"
room_w=$((bw - 6))
title_h=$(convert "$work/box.png" -crop 1x${bh}+$((bw - 6))+0 -depth 8 txt:- | grep -c '#000080' || true)
room_h=$((bh - 6 - title_h))
# ink X Y W H: black pels in that place of the box, in dialog units.
ink() {
  local geo
  geo=$(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v rw="$room_w" -v rh="$room_h" -v bh="$bh" 'BEGIN {
    ux = rw / 145; uy = rh / 139
    printf "%dx%d+%d+%d", w * ux, h * uy, 3 + x * ux, bh - 3 - (y + h) * uy }')
  convert "$work/box.png" -crop "$geo" -depth 8 txt:- | grep -c '#000000' || true
}
for place in "12 65 118 8 Lodestat" "19 41 104 8 greeting" "42 29 58 8 version" "51 8 40 14 Ok"; do
  read -r x y w h what <<<"$place"
  [ "$(ink "$x" "$y" "$w" "$h")" -gt 20 ] || fail "no $what text at its place"
done
[ "$(ink 10 50 125 14)" -eq 0 ] || fail "ink between the greeting and the product name"

# Busy processors, so that the graph's new columns differ.
spin $(($(nproc) / 2 + 1))
region="${fw}x$((fh / 4))+${fx}+$((fy + fh / 6))"
import -window root -crop "$region" "$work/a.png"
moved=""
for _ in $(seq 12); do
  sleep 1
  import -window root -crop "$region" "$work/b.png"
  [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" != "0" ] && { moved=1; break; }
done
stop_spinners
[ -n "$moved" ] || fail "the CPU graph stood still under the dialog"

# A double-click on the monitor would hide its title bar; under the dialog it does nothing.
xdotool mousemove $((fx + fw / 2)) $((fy + fh * 3 / 4)) click --repeat 2 --delay 80 1
press "$box" Escape
"$XCLOSE" "$box" >/dev/null 2>&1 || true
sleep 0.7
[ -n "$(find_window "Lodestat Info")" ] || fail "Esc or the close request closed the box"
# Ok, in the middle of the push button.
read -r okx oky < <(awk -v rw="$room_w" -v rh="$room_h" -v bx="$bx" -v by="$by" -v bh="$bh" 'BEGIN {
  printf "%d %d\n", bx + 3 + 71 * rw / 145, by + bh - 3 - 15 * rh / 139 }')
xdotool mousemove "$okx" "$oky" click 1
for _ in $(seq 50); do
  [ -z "$(find_window "Lodestat Info")" ] && break
  sleep 0.1
done
[ -z "$(find_window "Lodestat Info")" ] || fail "Ok did not close the box"
sleep 0.7
[ "$(pixel $((fx + fw / 2)) $((fy + 8)))" = "0,0,128" ] || fail "the monitor took a click while the box was open"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "product information: ok"
