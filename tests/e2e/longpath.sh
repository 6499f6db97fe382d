#!/usr/bin/env bash
# A profile in a directory whose name alone is 250 characters long is used in
# place: no missing-profile notice, its colours on the screen, its values
# still there after the exit.
. "$(dirname "$0")/lib.sh"

start
press "$(wait_window "")" Return
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"

deep=$work/$(printf 'x%.0s' $(seq 250))
mkdir "$deep"
ini=$deep/lodestat.ini
cp "$work/lodestat.ini" "$ini"
red_background=0600090002000000060005000400
"$INI_TOOL" set "$ini" lodestat "color table" "$red_background" >/dev/null
# A calibration far above any real one, so that no second of the run raises it.
"$INI_TOOL" set "$ini" lodestat "calibration value" "$(hex32 4000000000)" >/dev/null
calibration=$(key_hex "$ini" "calibration value")
window=$(key_hex "$ini" "window position")
cx=$(le32 "${window:16:8}"); cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}")

start "$deep"
frame=$(wait_window Lodestat)
[ -n "$(find_window "")" ] && fail "the missing-profile notice came up"
sleep 1
read -r fx fy _ fh < <(geometry "$frame")
# Near the top of the graph, above its scale lines.
[ "$(pixel $((fx + wx + cx / 2)) $((fy + fh - wy - cy + cy / 20)))" = "255,0,0" ] ||
  fail "the stored background colour is not shown"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
[ "$(key_hex "$ini" "color table")" = "$red_background" ] || fail "the colour table was replaced"
[ "$(key_hex "$ini" "calibration value")" = "$calibration" ] || fail "the calibration was replaced"
echo "profile behind a long path: ok"
