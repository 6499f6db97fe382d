#!/usr/bin/env bash
# Help Search on a German keyboard: "café über" typed with the layout's own
# keys (the dead acute before e, the ü key) into the Search field of a help
# library of the test's own finds the panel that holds "Café Über" and not
# the one that does not. Checked in the pels: the count line with the query
# as typed in black, the found panel's title in the list in link blue, the
# other title nowhere, each as the test draws it from the system font.
. "$(dirname "$0")/lib.sh"
HELP_COMPILER=${HELP_COMPILER:?path of lodestat-hc}

command -v setxkbmap >/dev/null || { echo "no setxkbmap: not run"; exit 77; }
own_server -screen 0 1280x1024x24
setxkbmap de || fail "setxkbmap de"

# The program looks for its library in the current directory first. The
# panel F1 opens is the one without the words.
cat >"$work/help.txt" <<'EOF'
@panel 3000 1 Other Notes
Nothing to find here.

@panel 3001 1 Kaffee Haus
Im Café Über dem Markt.
EOF
"$HELP_COMPILER" -o "$work/LODESTAT.HLP" "$work/help.txt" || fail "the help compiler refused the library"

start
press "$(wait_window "")" Return  # the new profile's notice
frame=$(wait_window Lodestat)
press "$frame" F1
help=$(wait_window "Lodestat Help")
sleep 0.5
press "$help" alt+s s
sleep 0.3
xdotool type --delay 40 caf
xdotool key --delay 40 dead_acute e space udiaeresis
xdotool type --delay 40 ber
sleep 0.5

# shows TEXT COLOUR: TEXT is drawn in COLOUR in the help window; all other
# pels count as background, and so does a link's underline (any run of 20
# pels or more along a row: no letter here has one).
shows() {
  import -window "$help" -depth 8 "$work/help.ppm"
  convert "$work/help.ppm" -fill white +opaque "$2" -fill black -opaque "$2" \
    \( +clone -negate -morphology Open Rectangle:20x1 \) -compose Lighten -composite "$work/ink.ppm"
  text_in "$work/ink.ppm" "$1" >/dev/null 2>&1
}
cp_shot() { convert "$work/help.ppm" "${E2E_SHOTS:-$work}/helpsearch.png" 2>/dev/null || true; }
shows '1 panel holds "café über":' '#000000' || { cp_shot; fail "no count line with the typed query"; }
shows 'Kaffee Haus' '#0000ff' || { cp_shot; fail "the panel holding the words is not listed"; }
shows 'Other Notes' '#0000ff' && { cp_shot; fail "the panel without the words is listed"; }
shows 'Other Notes' '#000000' && { cp_shot; fail "the panel without the words is shown"; }
press "$frame" alt+s x
wait_exit
echo "helpsearch: ok"
