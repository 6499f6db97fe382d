#!/usr/bin/env bash
# Settings > Display Colors: "Background Color" and the yellow cell turn the
# monitor's background yellow while the dialog is open, Cancel brings the
# dark gray back; red for "CPU Graph Color" and Enter (Save) store "color
# table", and the next start draws the graph red.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
frame=$(wait_window Lodestat)
sleep 1.5
read -r fx fy fw fh < <(geometry "$frame")
# The client's left part, clear of the dialog: both panes and the divider.
client="190x$((fh - 70))+$((fx + 8))+$((fy + 60))"
# count R,G,B: pels of that colour in the client's left part.
count() {
  import -window root -crop "$client" -depth 8 txt:- 2>/dev/null | grep -c "($1)" || true
}
gray=128,128,128 yellow=255,255,0 red=255,0,0 blue=0,0,255

# Pels from the dialog's top-left corner, with the system font.
declare -A at=([cpugraph]="19 42" [background]="19 154" [yellow]="250 82" [red]="289 82"
  [cancel]="138 191" [help]="288 191")
open_dialog() {
  press "$frame" alt+s c
  dlg=$(wait_window "Colors")
  sleep 1
  read -r dx dy dw dh < <(geometry "$dlg")
}
click() { set -- ${at[$1]}; xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; sleep 0.5; }
disc() { set -- ${at[$1]}; pixel $((dx + $1)) $((dy + $2)); }
# disc_is NAME RGB: the centre of a colour button's disc shows RGB within 3 s.
disc_is() {
  for _ in $(seq 15); do [ "$(disc "$1")" = "$2" ] && return 0; sleep 0.2; done
  return 1
}
# gray_gone, gray_back: the client's dark gray disappears, or shows again, within 3 s.
gray_gone() { for _ in $(seq 15); do [ "$(count $gray)" -eq 0 ] && return 0; sleep 0.2; done; return 1; }
gray_back() { for _ in $(seq 15); do [ "$(count $gray)" -gt 500 ] && return 0; sleep 0.2; done; return 1; }

open_dialog
# SHOT=FILE: a picture of the dialog with the monitor beside it.
[ -n "${SHOT:-}" ] && import -window root -crop "$((dx + dw - fx))x$((fh))+$fx+$fy" +repage "$SHOT"
disc_is cpugraph "$blue" || fail "CPU Graph Color is not the current button: $(disc cpugraph)"
[ "$(disc background)" = "255,255,255" ] || fail "Background Color is marked: $(disc background)"
gray0=$(count $gray) yellow0=$(count $yellow)
[ "$gray0" -gt 500 ] || fail "no dark gray background to begin with ($gray0 pels)"

click background
disc_is background "$gray" || fail "Background Color did not become current: $(disc background)"
[ "$(disc cpugraph)" = "255,255,255" ] || fail "CPU Graph Color stayed marked"
click yellow
gray_gone || true
gray1=$(count $gray) yellow1=$(count $yellow)
[ -n "$(find_window Colors)" ] || fail "the dialog closed"
[ "$gray1" -eq 0 ] || fail "dark gray left while the background is yellow ($gray1 pels)"
[ "$yellow1" -gt $((yellow0 + gray0 / 2)) ] || fail "the background did not turn yellow ($yellow0 -> $yellow1 pels)"
disc_is background "$yellow" || fail "the Background Color button is not yellow"

click cancel
[ -z "$(find_window Colors)" ] || fail "Cancel did not close the dialog"
gray_back || true
gray2=$(count $gray) yellow2=$(count $yellow)
[ "$gray2" -gt 500 ] && [ "$yellow2" -lt $((yellow0 + 50)) ] ||
  fail "Cancel did not bring the dark gray back ($gray2 gray, $yellow2 yellow pels)"
[ -z "$(key_hex "$ini" "color table")" ] || [ "$(key_hex "$ini" "color table")" = "0100090002000000060005000400" ] ||
  fail "Cancel wrote the profile"

open_dialog
[ "$(disc background)" = "255,255,255" ] || fail "Background Color is still current on reopening"
click red
disc_is cpugraph "$red" || fail "the CPU Graph Color button is not red"
press "$dlg" Escape
sleep 0.5
[ -n "$(find_window Colors)" ] || fail "Esc closed the dialog"
# Help shows its panel and leaves the dialog open; Enter is Save.
click help
wait_window "Lodestat Help" >/dev/null
[ -n "$(find_window Colors)" ] || fail "Help closed the dialog"
press "$dlg" Return
sleep 0.7
[ -z "$(find_window Colors)" ] || fail "Enter did not close the dialog"
stored=$(key_hex "$ini" "color table")
[ "$stored" = "0100090006000000060005000400" ] || fail "color table: $stored"
"$INI_TOOL" dump "$ini" | grep -q "$(printf 'lodestat\tcolor table\t14\t0100090006000000060005000400')" ||
  fail "the profile does not show 14 bytes of color table"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"

# A history at half load, so that the graph fills half its pane at once.
"$INI_TOOL" set "$ini" lodestat "cpu data" "$(printf '00800000%.0s' $(seq 1280))" >/dev/null
start
frame=$(wait_window Lodestat)
sleep 2
read -r fx fy fw fh < <(geometry "$frame")
# The CPU pane's upper part, where the half-load columns reach.
client="190x$((fh / 5))+$((fx + 8))+$((fy + 60))"
reds=$(count $red) blues=$(count $blue)
[ "$reds" -gt 2000 ] && [ "$blues" -eq 0 ] || fail "the graph is not red at the next start ($reds red, $blues blue pels)"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code of the second run"
echo "colors: ok ($gray0 gray -> $yellow1 yellow -> $gray2 gray pels; $reds red graph pels at the next start)"
