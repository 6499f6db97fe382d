#!/usr/bin/env bash
# On an 8-bit PseudoColor server the colours come from the colormap and show
# as on any other screen; a server whose visual the monitor cannot draw on
# (DirectColor) is refused with one line of stderr and exit code 1. Each
# case runs on an X server of its own.
. "$(dirname "$0")/lib.sh"

own_server -screen 0 1024x768x8
xdpyinfo | grep -q 'class:    PseudoColor' || fail "the 8-bit server has no PseudoColor visual"
first_run
ini=$work/lodestat.ini
red_background=0600090002000000060005000400
"$INI_TOOL" set "$ini" lodestat "color table" "$red_background" >/dev/null
window=$(key_hex "$ini" "window position")
cx=$(le32 "${window:16:8}"); cy=$(le32 "${window:8:8}"); wy=$(le32 "${window:24:8}"); wx=$(le32 "${window:32:8}")
start
frame=$(wait_window Lodestat)
sleep 1
read -r fx fy fw fh < <(geometry "$frame")
title=$(pixel $((fx + fw / 2)) $((fy + 8)))
menu=$(pixel $((fx + fw - 30)) $((fy + 33)))
graph=$(pixel $((fx + wx + cx / 2)) $((fy + fh - wy - cy + cy / 20)))
[ "$title $menu $graph" = "0,0,128 204,204,204 255,0,0" ] ||
  fail "title bar $title, menu bar $menu, graph $graph on the 8-bit server"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code on the 8-bit server"

own_server -screen 0 640x480x24 -cc 5
rm -f "$ini"
code=0
(cd "$work" && LODESTAT_DRIVER=x11 "$LODESTAT" 2>"$work/err") || code=$?
[ "$code" -eq 1 ] || fail "exit code $code on a DirectColor server"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "stderr on a DirectColor server: $(cat "$work/err")"
[ -e "$ini" ] && fail "a profile was created on a server the monitor cannot draw on"
echo "8-bit server: ok; DirectColor refused ($(cat "$work/err"))"
