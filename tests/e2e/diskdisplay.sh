#!/usr/bin/env bash
# Settings > Disk Display: the dialog opens showing a first-start profile;
# switching to vertical bars redraws the disk pane at once; Esc leaves the
# dialog open; Enter saves "disk display options" and the title-bar word of
# the stored "cpu display options" only; the threshold spin buttons stop at
# each other; unchecking the title bar hides it and the menu at once, and
# Cancel restores the record and the pane but not the title bar; a Save with
# the title bar unchecked stores it so.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
# A stored CPU display record unlike the one in memory, as a Processor
# Display Save by another instance would leave it: Save must keep its words.
cpu_stored=(9 1 0 1 0 0 1 1 0)
"$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 "${cpu_stored[@]}")" >/dev/null
# Beside the dialog, so that the disk pane stays in sight.
xdotool windowmove "$frame" 700 470
sleep 1.5
read -r fx fy fw fh < <(geometry "$frame")
pane="$((fw - 16))x$((fh / 4))+$((fx + 8))+$((fy + fh * 7 / 10))"
shot_pane() { import -window root -crop "$pane" "$work/$1.png"; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }
# The frame's title bar (pale gray or dark blue beside its system menu) and
# its menu bar, both shown or both hidden.
controls() {
  local title menu
  title=$(pixel $((fx + 40)) $((fy + 10)))
  menu=$(pixel $((fx + fw - 30)) $((fy + 33)))
  case "$title/$menu" in
    204,204,204/204,204,204 | 0,0,128/204,204,204) echo shown ;;
    */204,204,204 | 204,204,204/* | 0,0,128/*) echo "title $title, menu $menu" ;;
    *) echo hidden ;;
  esac
}

# Control centres in the dialog, from its top-left corner, with the system font.
declare -A at=([width_size]="36 63" [width_even]="36 82" [length_size]="36 127" [length_max]="36 146"
  [horiz]="36 191" [vert]="36 209" [cancel]="238 347")
# dot NAME: the colour in the middle of a radio button.
dot() { set -- ${at[$1]}; pixel $((dx + $1)) $((dy + $2)); }
# dark X Y: dark pels in the 15 x 16 box around a check box's centre.
dark() {
  import -window root -crop "15x16+$((dx + $1 - 7))+$((dy + $2 - 8))" -depth 8 txt:- 2>/dev/null |
    awk -F'[(,)]' 'NR > 1 && $3 < 100 {n++} END {print n + 0}'
}
checked() { [ "$(dark "$@")" -gt "$(dark 341 82)" ]; }  # more than the 25 % box, never checked
click() { set -- ${at[$1]}; xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; }

open_disk_display
# SHOT=FILE: a picture of the dialog with the monitor beside it.
[ -n "${SHOT:-}" ] && import -window root -crop "$((fx + fw - dx))x$((fh))+$dx+$fy" +repage "$SHOT"
[ "$(dot width_even)" = "0,0,0" ] && [ "$(dot width_size)" = "255,255,255" ] || fail "bar widths not evenly spaced"
[ "$(dot length_max)" = "0,0,0" ] && [ "$(dot length_size)" = "255,255,255" ] || fail "bar lengths not maximum"
[ "$(dot horiz)" = "0,0,0" ] && [ "$(dot vert)" = "255,255,255" ] || fail "bars not horizontal"
checked 341 63 && fail "10 % marker checked"
checked 341 138 || fail "66 % marker not checked"
checked 341 195 || fail "95 % marker not checked"
checked 20 317 || fail "title bar box not checked"
expect_owned_above "$dlg" "$frame"

# The focus starts in the width group: two tabs to the direction group, Down
# to "vertically"; then the interval up by one; the warning level up and back.
shot_pane horizontal
press "$dlg" Tab Tab Down
sleep 0.7
shot_pane vertical
same horizontal vertical && fail "the disk pane did not redraw for vertical bars"
press "$dlg" Tab Up Tab Up Down Escape
sleep 0.7
[ -n "$(find_window "Disk Display Settings")" ] || fail "Esc closed the dialog"
press "$dlg" Return
sleep 0.7
[ -z "$(find_window "Disk Display Settings")" ] || fail "Enter did not close the dialog"
[ "$(key_hex "$ini" "disk display options")" = "$(hex32 181 43136 61952 0 0 1 0 0 0 0 1 0 0 1)" ] ||
  fail "disk display options: $(key_hex "$ini" "disk display options")"
[ "$(key_hex "$ini" "cpu display options")" = "$(hex32 "${cpu_stored[@]}")" ] ||
  fail "cpu display options: $(key_hex "$ini" "cpu display options")"

# The warning level spun far up stops at the full one, the full one spun far
# down stops at the warning one.
open_disk_display
[ "$(dot vert)" = "0,0,0" ] || fail "vertical bars not shown on reopening"
press "$dlg" Tab Tab Tab Tab $(printf 'Up %.0s' $(seq 35)) Tab $(printf 'Down %.0s' $(seq 40)) Return
sleep 0.7
[ "$(key_hex "$ini" "disk display options")" = "$(hex32 181 62208 62208 0 0 1 0 0 0 0 1 0 0 1)" ] ||
  fail "the levels passed each other: $(key_hex "$ini" "disk display options")"
saved=$(key_hex "$ini" "disk display options")

# Live changes, then Cancel. Hiding the frame controls makes the client and
# so the disk pane taller, and the bars with it: the pane after Cancel, with
# the controls left hidden, must match the saved record drawn without them.
double_click() { xdotool mousemove $((fx + fw / 2)) $((fy + 70)) click --repeat 2 --delay 80 1; sleep 0.7; }
[ "$(controls)" = shown ] || fail "frame controls at first: $(controls)"
double_click
[ "$(controls)" = hidden ] || fail "a double click did not hide the frame controls: $(controls)"
shot_pane hidden
double_click
[ "$(controls)" = shown ] || fail "a double click did not show the frame controls: $(controls)"
open_disk_display
shot_pane before
press "$dlg" Tab Tab Tab Tab Tab Tab space Tab space
sleep 0.7
[ "$(controls)" = hidden ] || fail "unchecking the title bar left $(controls)"
shot_pane marked
same hidden marked && fail "the 10 % marker did not redraw the disk pane"
click cancel
sleep 1
[ -z "$(find_window "Disk Display Settings")" ] || fail "Cancel did not close the dialog"
shot_pane after
same hidden after || fail "Cancel did not restore the disk pane"
[ "$(controls)" = hidden ] || fail "Cancel brought back $(controls)"
[ "$(key_hex "$ini" "disk display options")" = "$saved" ] || fail "Cancel wrote the profile"

# A double click shows the frame controls again; the restored record shows
# in the dialog, and Enter with the title bar unchecked saves the restored
# record and word 6 = 0 in the stored CPU display record.
double_click
[ "$(controls)" = shown ] || fail "a double click did not show the frame controls: $(controls)"
shot_pane shown
same before shown || fail "the disk pane with the frame controls back differs from the one before"
open_disk_display
checked 341 63 && fail "the 10 % marker came back after Cancel"
checked 20 317 || fail "title bar box not checked after the double click"
press "$dlg" Tab Tab Tab Tab Tab Tab space Return
sleep 0.7
[ -z "$(find_window "Disk Display Settings")" ] || fail "Enter did not close the dialog"
[ "$(controls)" = hidden ] || fail "frame controls after saving them hidden: $(controls)"
[ "$(key_hex "$ini" "disk display options")" = "$saved" ] ||
  fail "disk display options after Cancel: $(key_hex "$ini" "disk display options")"
cpu_stored[6]=0
[ "$(key_hex "$ini" "cpu display options")" = "$(hex32 "${cpu_stored[@]}")" ] ||
  fail "cpu display options with the title bar unchecked: $(key_hex "$ini" "cpu display options")"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "disk display settings: ok"
