#!/usr/bin/env bash
# Help on a real X server: the Help menu and F1 open "Lodestat Help" with
# the panel's title drawn on screen; Esc hides it and the menu brings it back.
# Without a library the start-up says so once, and F1 then opens nothing.
. "$(dirname "$0")/lib.sh"

# Dark blue pels in a band of the help window from its top.
heading_pels() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  import -window root -crop "${w}x40+$x+$((y + $2))" -depth 8 txt:- 2>/dev/null | grep -c '#000080' || true
}

start
press "$(wait_window "")" Return  # the new profile's notice
frame=$(wait_window Lodestat)
# shows KEYS WHAT: KEYS in the monitor open the help window, and below its
# title bar, menu bar and buttons the panel's title is drawn in dark blue.
shows() {
  press "$frame" $1
  help=$(wait_window "Lodestat Help")
  sleep 0.5
  [ "$(heading_pels "$help" 72)" -gt 20 ] || fail "no panel title on screen after $2"
}
hide() {
  press "$help" Escape
  for _ in $(seq 50); do [ -z "$(find_window "Lodestat Help")" ] && break; sleep 0.1; done
  [ -z "$(find_window "Lodestat Help")" ] || fail "Esc did not hide the help window"
}
# The first opening from a pull-down menu, then F1, then the menu again.
shows "alt+h g" "General help"
hide
shows F1 F1
hide
shows "alt+h h" "Help index"
# Its exit code is e2e_exits' concern: here the monitor must end with help open.
press "$frame" alt+s x
wait_exit

# The same program where no library is to be found.
mkdir "$work/bin"
cp "$LODESTAT" "$work/bin/lodestat"
LODESTAT=$work/bin/lodestat
start
press "$(wait_window "")" Return  # "Could not display help for Lodestat"
frame=$(wait_window Lodestat)
press "$frame" F1
press "$frame" alt+h g
sleep 1
[ -z "$(find_window "Lodestat Help")" ] || fail "a help window without a library"
[ -z "$(find_window "")" ] || fail "a second message box"
press "$frame" alt+s x
wait_exit
echo "help: ok"
