#!/usr/bin/env bash
# Settings > Disk Settings on a machine with two more drives on loop devices:
# the list shows every drive; choosing "selected disks:" and clicking drives
# off polls at each click, so the pane shows exactly the two left picked
# while the dialog is open; "all disks" and back to "selected disks:" brings
# the same two back; Save writes "disk options" with those two words.
# Needs root for the mounts.
. "$(dirname "$0")/lib.sh"

mount_loop_drives a b
# Half full, so that each bar is wide enough to be seen.
for name in a b; do dd if=/dev/zero of="$work/mnt/$name/fill" bs=1M count=24 status=none; done
sync

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
xdotool windowmove "$frame" 700 470
sleep 2
read -r fx fy fw fh < <(geometry "$frame")

# The drives present, from the first start's "disk options": one word each.
present=()
hex=$(key_hex "$ini" "disk options")
for i in $(seq 0 25); do
  [ "$(le32 "${hex:$((16 + 8 * i)):8}")" -ne 0 ] && present+=("$i")
done
[ "${#present[@]}" -ge 3 ] || fail "the loop drives are not lettered: ${present[*]}"

# bars: the horizontal bars crossed by a line just inside their start, in
# the disk pane below the divider.
bars() {
  import -window root -crop "1x$((fh * 55 / 100 - 8))+$((fx + 6))+$((fy + fh * 45 / 100))" -depth 8 txt:- 2>/dev/null |
    awk -F'[(,)]' 'NR > 1 {bar = !(($3 == 128 && $4 == 128 && $5 == 128) || ($3 == 204 && $4 == 204 && $5 == 204));
                   if (bar && !last) n++; last = bar} END {print n + 0}'
}
[ "$(bars)" -eq "${#present[@]}" ] || fail "$(bars) bars for ${#present[@]} drives"
# shows N: the pane has N bars, within two seconds of the change.
shows() {
  for _ in $(seq 20); do
    [ "$(bars)" -eq "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

press "$frame" alt+s d
dlg=$(wait_window "Disk Setttings")
sleep 1
read -r dx dy _ _ < <(geometry "$dlg")
expect_owned_above "$dlg" "$frame"
# Places in the dialog, from its top-left corner, with the system font.
click() { xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; sleep 0.4; }
item() { click 73 $((125 + 17 * $1)); }
# listed: one "x" (dark blue) or "-" per list row, one row more than drives.
listed() {
  local k s=""
  for ((k = 0; k <= ${#present[@]}; k++)); do
    [ "$(pixel $((dx + 90)) $((dy + 125 + 17 * k)))" = "0,0,128" ] && s+=x || s+=-
  done
  echo "$s"
}
all_picked=$(printf 'x%.0s' "${present[@]}")-
two_picked=xx$(printf -- '-%.0s' $(seq 2 ${#present[@]}))
click 28 102  # selected disks:
# A first start picks every drive present: so all rows are selected, and
# the row below them is no drive.
[ "$(listed)" = "$all_picked" ] || fail "the list shows $(listed) for ${#present[@]} drives"
for ((k = 2; k < ${#present[@]}; k++)); do item "$k"; done
shows 2 || fail "$(bars) bars shown with two drives picked"
[ "$(listed)" = "$two_picked" ] || fail "the list shows $(listed) with two drives picked"
click 28 63  # all disks
shows "${#present[@]}" || fail "$(bars) bars shown for all disks"
[ "$(listed)" = "$all_picked" ] || fail "the list shows $(listed) for all disks"
click 28 102  # selected disks: again
shows 2 || fail "$(bars) bars shown after switching back to the two picked drives"
[ "$(listed)" = "$two_picked" ] || fail "the list shows $(listed) after switching back"
# SHOT=FILE: a picture of the dialog with the monitor beside it.
[ -n "${SHOT:-}" ] && import -window root -crop "$((fx + fw - dx))x${fh}+$dx+$fy" +repage "$SHOT"
click 198 286  # Save
[ -z "$(find_window "Disk Setttings")" ] || fail "Save did not close the dialog"
want=(0 0)
for i in $(seq 0 25); do want+=($([ "$i" = "${present[0]}" ] || [ "$i" = "${present[1]}" ] && echo 1 || echo 0)); done
[ "$(key_hex "$ini" "disk options")" = "$(hex32 "${want[@]}")" ] || fail "disk options: $(key_hex "$ini" "disk options")"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "disk settings: ok (${#present[@]} drives, two picked)"
