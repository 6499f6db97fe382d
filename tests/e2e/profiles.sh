#!/usr/bin/env bash
# Profiles found along DPATH are used in place; damaged or truncated profiles
# keep every line that can be read; showTitleBar 0 gives a bare frame.
. "$(dirname "$0")/lib.sh"

make_profile() {
  start
  press "$(wait_window "")" Return
  press "$(wait_window Lodestat)" alt+s x
  wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
}
make_profile
good=$work/good.ini
cp "$work/lodestat.ini" "$good"
rm "$work/lodestat.ini"

# Along DPATH, in place: no box, the file there is written, none appears here.
mkdir -p "$work/here" "$work/there"
cp "$good" "$work/there/lodestat.ini"
"$INI_TOOL" set "$work/there/lodestat.ini" lodestat "num samples" 00000000 >/dev/null
export DPATH="$work/nowhere;$work/there"
start "$work/here"
frame=$(wait_window Lodestat)
sleep 1.5
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "DPATH run exit code"
[ -e "$work/here/lodestat.ini" ] && fail "a profile was created in the current directory"
[ "$(le32 "$(key_hex "$work/there/lodestat.ini" "num samples")")" -gt 0 ] || fail "the DPATH profile was not written"
unset DPATH
echo "DPATH: ok"

# Damage: a file cut in the middle of its last line's value, and one with
# junk between the lines. The good lines come through with their values (the
# frame where it was left, the running average's samples, the records no
# exit writes); the cut value is a shorter one and fills only the leading
# bytes of its record: colour indexes 8 and 9, a white background.
"$INI_TOOL" set "$good" lodestat "frame position" "$(hex32 0 512 320 2 100 0 0 0 0)" >/dev/null
"$INI_TOOL" set "$good" lodestat "num samples" "$(hex32 1000)" >/dev/null
window=$(key_hex "$good" "window position")
cx=$(le32 "${window:16:8}"); cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}")
damage_and_run() {
  local what=$1 background=$2 ini=$work/lodestat.ini
  start
  frame=$(wait_window Lodestat)
  sleep 1
  read -r x y w h < <(geometry "$frame")
  [ "$x" -eq 100 ] || fail "$what: frame at x $x, expected the stored 100"
  local seen
  seen=$(pixel $((x + wx + cx / 4)) $((y + h - wy - cy + 3)))
  [ "$seen" = "$background" ] || fail "$what: the graph's background is $seen, expected $background"
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "$what: exit code"
  [ "$(le32 "$(key_hex "$ini" "num samples")")" -ge 1000 ] || fail "$what: the stored samples of the average were lost"
  [ -n "$(key_hex "$ini" "calibration value")" ] || fail "$what: calibration not stored"
  for key in "disk display options" "cpu display options" "disk options" "processor options" "size percent"; do
    [ "$(key_hex "$ini" "$key")" = "$(key_hex "$good" "$key")" ] || fail "$what: $key is $(key_hex "$ini" "$key")"
  done
  echo "$what: ok"
}
{ grep -v '^color table=' "$good"; printf 'color table=08000900'; } >"$work/lodestat.ini"
damage_and_run truncated 255,255,255
[ "$(key_hex "$work/lodestat.ini" "color table")" = 08000900 ] || fail "truncated: the cut colour table was not kept"
{ printf 'garbage\x01\x02 [[[\n=\n'; cat "$good"; printf 'size percent=zz\n'; head -c 3000 /dev/urandom; } >"$work/lodestat.ini"
damage_and_run junk 128,128,128

# showTitleBar 0: the top of the frame shows the graph's background, not the title bar.
cp "$good" "$work/lodestat.ini"
options=$(key_hex "$work/lodestat.ini" "cpu display options")
"$INI_TOOL" set "$work/lodestat.ini" lodestat "cpu display options" "${options:0:48}00000000${options:56}" >/dev/null
start
frame=$(wait_window Lodestat)
sleep 1
read -r x y w h < <(geometry "$frame")
top=$(pixel $((x + w / 2)) $((y + 8)))
[ "$top" = "128,128,128" ] || fail "bare frame: pixel below the top border is $top, expected the dark gray background"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "bare frame exit code"
echo "bare frame: ok"
