#!/usr/bin/env bash
# Pasting into a spin field: another client offers a number on the
# clipboard and the primary selection; Ctrl+V, and then the middle button,
# put it into the Disk Display dialog's interval field. Once the field is
# left its pels are those of the same number typed, and Save stores it. A
# text that is no number is refused: the field shows and stores what it had.
. "$(dirname "$0")/lib.sh"
XOFFER=${XOFFER:?path of xoffer}

own_server -screen 0 1280x1024x24
ini=$work/lodestat.ini
offer_pid=""
stop_offer() {
  if [ -n "$offer_pid" ]; then
    kill "$offer_pid" 2>/dev/null || true
    wait "$offer_pid" 2>/dev/null || true
  fi
  offer_pid=""
}
trap 'stop_offer; cleanup' EXIT
# offer TEXT: the clipboard and the primary selection hold TEXT.
offer() {
  stop_offer
  "$XOFFER" "$1" >"$work/offer" &
  offer_pid=$!
  for _ in $(seq 50); do grep -q ready "$work/offer" && return; sleep 0.1; done
  fail "xoffer did not take the selections"
}
interval_stored() { le32 "$(key_hex "$ini" "disk display options" | cut -c1-8)"; }

first_run
# The interval at 181 s; the rest as shipped.
"$INI_TOOL" set "$ini" lodestat "disk display options" "$(hex32 181 43008 61952 0 0 0 0 0 0 1 0 0 1 1)" >/dev/null
start
frame=$(wait_window Lodestat)

# The interval field, beside its label.
field_x() { echo $((dx + 220)); }
field_y() { echo $((dy + 234)); }
shot_field() {
  import -window root -crop "80x20+$((dx + 190))+$((dy + 224))" +repage "$work/$1.png"
  cp "$work/$1.png" "${E2E_SHOTS:-$work}/paste-$1.png" 2>/dev/null || true
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = "0" ]; }
# leave_and_save NAME: Tab leaves the field, its pels go to NAME, Save stores.
leave_and_save() {
  press "$dlg" Tab
  sleep 0.5
  shot_field "$1"
  xdotool mousemove $((dx + 317)) $((dy + 348)) click 1  # Save
  for _ in $(seq 30); do [ -z "$(find_window "Disk Display Settings")" ] && break; sleep 0.1; done
  [ -z "$(find_window "Disk Display Settings")" ] || fail "$1: Save did not close the dialog"
}

# The reference: 37 typed into the field.
open_disk_display
press "$dlg" Tab Tab Tab BackSpace 3 7
leave_and_save typed37
[ "$(interval_stored)" = 37 ] || fail "typed 37: stored $(interval_stored)"

# Ctrl+V pastes the clipboard over the field's text, all of it marked
# since the field took the focus by Tab.
offer 2400
open_disk_display
shot_field before
press "$dlg" Tab Tab Tab ctrl+v
leave_and_save clipboard
same clipboard before && fail "Ctrl+V changed nothing the user sees"
[ "$(interval_stored)" = 2400 ] || fail "Ctrl+V: stored $(interval_stored), not 2400"

# The middle button pastes the primary selection where it is pressed.
offer 37
open_disk_display
press "$dlg" Tab Tab Tab BackSpace
xdotool mousemove "$(field_x)" "$(field_y)" click 2
leave_and_save middle
same middle typed37 || fail "the pasted 37 does not look like the typed one"
[ "$(interval_stored)" = 37 ] || fail "middle button: stored $(interval_stored), not 37"

# No number: refused by either way in; the field keeps 37.
offer "12 s"
open_disk_display
press "$dlg" Tab Tab Tab
shot_field marked
press "$dlg" ctrl+v
sleep 0.5
shot_field refused_at_once
same refused_at_once marked || fail "a pasted non-number showed in the field"
xdotool mousemove "$(field_x)" "$(field_y)" click 2
leave_and_save refused
same refused typed37 || fail "a pasted non-number changed the field"
[ "$(interval_stored)" = 37 ] || fail "a pasted non-number stored $(interval_stored)"

kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "paste: ok"
