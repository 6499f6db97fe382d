#!/usr/bin/env bash
# Profiles found along DPATH are used in place; damaged or truncated profiles
# start with defaults for what cannot be read; showTitleBar 0 gives a bare frame.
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

# Damage: a truncated file, and one with junk between the lines.
damage_and_run() {
  local what=$1
  start
  frame=$(wait_window Lodestat)
  kill -TERM "$lodestat_pid"
  wait_exit && [ "$exit_code" -eq 0 ] || fail "$what: exit code"
  [ -n "$(key_hex "$work/lodestat.ini" "num samples")" ] || fail "$what: statistics not stored"
  [ -n "$(key_hex "$work/lodestat.ini" "calibration value")" ] || fail "$what: calibration not stored"
  echo "$what: ok"
}
head -c 900 "$good" >"$work/lodestat.ini"
damage_and_run truncated
{ printf 'garbage\x01\x02 [[[\n=\n'; cat "$good"; printf 'size percent=zz\n'; head -c 3000 /dev/urandom; } >"$work/lodestat.ini"
damage_and_run junk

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
