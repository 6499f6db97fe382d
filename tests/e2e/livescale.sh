#!/usr/bin/env bash
# The desktop's resolution changes while the monitor runs: Xft.dpi set to 192
# with xrdb draws the title bar and the menu bar's text twice as large on the
# screen (as a monitor started at 192 dpi draws them: hinting keeps text from
# being exactly twice as wide), in a frame that keeps its place and size;
# back at 96 they are as they were.
. "$(dirname "$0")/lib.sh"
command -v xrdb >/dev/null || { echo "no xrdb: not run"; exit 77; }

first_run
start
frame=$(wait_window Lodestat)
xdotool windowmove "$frame" 40 40
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
sleep 1
read -r fx fy fw fh < <(geometry "$frame")

# measure: "title word height word-width" of the frame on the screen now:
# the title bar's height down a column beside the system menu button, and
# the ink of the menu bar's first word (black pels below the title bar,
# until a gap of a third of the ink's height ends the word).
measure() {
  import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' -v w="$fw" '
      NR > 1 { pel[$1 "," $2] = $3 "," $4 "," $5 }
      END {
        # The title bar: the longest run of dark blue down column 60.
        run = 0; best = 0
        for (y = 0; y < 400; y++) {
          if (pel["60," y] == "0,0,128") { run++; if (run > best) { best = run; bottom = y } } else run = 0
        }
        if (best == 0) { print "0 0 0"; exit }
        top = bottom + 1; miny = -1; maxy = -1
        for (y = top; y < top + 2 * best; y++)
          for (x = 6; x < w / 2; x++)
            if (pel[x "," y] == "0,0,0") { if (miny < 0) miny = y; maxy = y }
        if (miny < 0) { print best, 0, 0; exit }
        h = maxy - miny + 1; gap = int(h / 3); left = -1; right = -1; blank = 0
        for (x = 6; x < w / 2 && (left < 0 || blank < gap); x++) {
          ink = 0
          for (y = miny; y <= maxy; y++) if (pel[x "," y] == "0,0,0") ink = 1
          if (ink) { if (left < 0) left = x; right = x; blank = 0 } else if (left >= 0) blank++
        }
        print best, h, right - left + 1
      }'
}
# until_measured WANT...: measures until the test on $m holds, for up to 5 s.
until_measured() {
  for _ in $(seq 50); do
    m=$(measure)
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
set_dpi() { echo "Xft.dpi: $1" | xrdb -nocpp -merge; }
# about_twice A B: B is 1.7 to 2.3 times A.
about_twice() { [ $((10 * $2)) -ge $((17 * $1)) ] && [ $((10 * $2)) -le $((23 * $1)) ]; }

m96=$(measure)
read -r t96 h96 w96 <<<"$m96"
[ "$t96" -gt 10 ] && [ "$h96" -gt 5 ] && [ "$w96" -gt 20 ] || fail "no title bar or menu text at 96 dpi: $m96"

set_dpi 192
twice() {
  local t h w
  read -r t h w <<<"$m"
  about_twice "$t96" "$t" && about_twice "$h96" "$h" && about_twice "$w96" "$w"
}
until_measured twice || fail "at 192 dpi: title, menu text height, width $m; at 96: $m96"
[ "$(geometry "$frame")" = "$fx $fy $fw $fh" ] || fail "the frame moved or changed its size: $(geometry "$frame")"
[ -n "${SHOT:-}" ] && import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$SHOT"

m192=$m
set_dpi 96
back() { [ "$m" = "$m96" ]; }
until_measured back || fail "back at 96 dpi: $m, first $m96"

# A monitor started at 192 dpi in the same frame draws the same.
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit at 96 dpi"
set_dpi 192
start
frame=$(wait_window Lodestat)
xdotool windowfocus --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
sleep 1
[ "$(geometry "$frame")" = "$fx $fy $fw $fh" ] || fail "the second start is at $(geometry "$frame")"
same() { [ "$m" = "$m192" ]; }
until_measured same || fail "started at 192 dpi: $m; changed to 192 while running: $m192"
echo "ok: title bar, menu text height and width $m96 at 96 dpi, $m192 at 192"
