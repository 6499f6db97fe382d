#!/usr/bin/env bash
# Help on a real X server: F1 opens "Lodestat Help" on the overview, whose
# title is drawn on screen; Esc hides it and the Help menu brings it back.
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
press "$frame" F1
help=$(wait_window "Lodestat Help")
sleep 0.5
# Below the title bar, menu bar and buttons: the panel's title in dark blue.
[ "$(heading_pels "$help" 72)" -gt 20 ] || fail "no panel title on screen"
press "$help" Escape
for _ in $(seq 50); do [ -z "$(find_window "Lodestat Help")" ] && break; sleep 0.1; done
[ -z "$(find_window "Lodestat Help")" ] || fail "Esc did not hide the help window"
press "$frame" alt+h h  # Help index
wait_window "Lodestat Help" >/dev/null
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
