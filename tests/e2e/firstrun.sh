#!/usr/bin/env bash
# A first start in an empty directory: the information box, then the frame at
# the default place, and a profile with the fifteen keys at their defaults.
. "$(dirname "$0")/lib.sh"

start
box=$(wait_window "")
[ -e "$work/lodestat.ini" ] && fail "the profile exists before the box is answered"
press "$box" Return
frame=$(wait_window Lodestat)
read -r x y w h < <(geometry "$frame")
read -r _ screen_h < <(xdotool getdisplaygeometry)
[ "$x $w $h" = "2 320 512" ] || fail "frame at $x $y ${w}x$h, expected x 2, 320x512"
[ $((screen_h - y - h)) -eq 2 ] || fail "frame bottom at $((screen_h - y - h)), expected 2"

ini=$work/lodestat.ini
keys=$("$INI_TOOL" dump "$ini" | cut -f2,3 | tr '\t' ':' | paste -sd, -)
expected="calibration value:4,cpu data:5120,num cpu data:4,avg cpu total:4,user cpu total:4,avg cpu mult:4,num samples:4,color table:14,disk display options:56,cpu display options:36,disk options:112,processor options:12,window position:36,frame position:36,size percent:4,load source:4"
[ "$keys" = "$expected" ] || fail "keys: $keys"
check() { [ "$(key_hex "$ini" "$1")" = "$2" ] || fail "$1 = $(key_hex "$ini" "$1"), expected $2"; }
check "calibration value" 00000000
check "cpu data" "$(printf '0%.0s' $(seq 10240))"
check "num cpu data" 00000000
check "user cpu total" 00140000
check "color table" 0100090002000000060005000400
check "disk display options" b400000000a8000000f200000000000000000000000000000000000000000000000000000000000001000000000000000000000001000000
check "cpu display options" 050000000000000001000000000000000000000001000000010000000000000000000000
check "processor options" 010000000000000000000000
check "frame position" 000000000002000040010000020000000200000000000000000000000000000000000000
check "size percent" f6a80000
check "load source" 00000000
options=$(key_hex "$ini" "disk options")
[ "${options:0:16}" = 0000000001000000 ] || fail "disk options flags ${options:0:16}"
[ "${options:32:8}" = 01000000 ] || fail "drive C: not selected: $options"
window=$(key_hex "$ini" "window position")
[ "$(le32 "${window:32:8}")" -eq 4 ] && [ "$(le32 "${window:24:8}")" -eq 3 ] &&
  [ "$(le32 "${window:16:8}")" -eq 312 ] || fail "window position $window"

press "$frame" alt+s x
wait_exit
code=$exit_code
[ "$code" -eq 0 ] || fail "exit code $code after Exit"
[ "$(le32 "$(key_hex "$ini" "calibration value")")" -gt 0 ] || fail "no calibration stored at exit"
[ -s "$work/stderr" ] && fail "unexpected output on stderr"
echo "first run: ok"
