#!/usr/bin/env bash
# Under a window manager that keeps a maximised state: the frame's own
# maximise and restore buttons tell it, and its maximise and restore are the
# frame's (the button drawn as Restore while maximised); maximised in one
# direction only is not maximised. An exit while maximised, also when
# minimised as well, stores the place the frame is restored to, and the next
# start shows it there.
command -v openbox >/dev/null || { echo "no openbox: not run"; exit 77; }
LODESTAT_E2E_WM=openbox
. "$(dirname "$0")/lib.sh"
XWMSTATE=${XWMSTATE:?path of xwmstate}

# The glyph on the frame's rightmost title-bar button: a pel that only the
# Restore glyph's inner square darkens, and one of the line that only the
# Maximize glyph draws across its top.
glyph() {
  local x y w inner top
  read -r x y w _ < <(geometry "$1")
  # One grab of the two pels: the top one at (1,0), the inner one at (0,3).
  local pels
  pels=$(import -window root -crop "2x4+$((x + w - 15))+$((y + 12))" -depth 8 txt:- 2>/dev/null)
  inner=$(sed -nE 's/^0,3: \(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/p' <<<"$pels")
  top=$(sed -nE 's/^1,0: \(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/p' <<<"$pels")
  if [ "$inner" = 0,0,0 ] && [ "$top" != 0,0,0 ]; then
    echo restore
  elif [ "$top" = 0,0,0 ] && [ "$inner" != 0,0,0 ]; then
    echo maximize
  else
    echo "neither ($inner and $top)"
  fi
}
expect_glyph() {
  for _ in $(seq 30); do
    [ "$(glyph "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the frame's button shows $(glyph "$1"), expected $2"
}
manager_state() { xprop -id "$1" _NET_WM_STATE; }
# stored_frame: the stored frame position as "x y cxXcy" (y from the bottom).
stored_frame() {
  local hex
  hex=$(key_hex "$ini" "frame position")
  echo "$(le32 "${hex:32:8}") $(le32 "${hex:24:8}") $(le32 "${hex:16:8}")x$(le32 "${hex:8:8}")"
}
manager() { "$XWMSTATE" "$frame" "$@"; }

ini=$work/lodestat.ini
start_frame_at 100 312 320 512
xdotool windowmove "$frame" 600 100
settle "$frame" 600 100 320 512
expect_glyph "$frame" maximize

# The frame's maximise button: the manager is told, and restores the frame.
xdotool mousemove $((600 + 320 - 16)) $((100 + 15)) click 1
settle "$frame" 0 0 1280 1024
expect_glyph "$frame" restore
manager_state "$frame" | grep -q MAXIMIZED_VERT.*MAXIMIZED_HORZ || fail "the manager was not told: $(manager_state "$frame")"
manager remove MAXIMIZED_VERT MAXIMIZED_HORZ
settle "$frame" 600 100 320 512
expect_glyph "$frame" maximize

# The manager's maximise: the frame's Restore button undoes it.
manager add MAXIMIZED_VERT MAXIMIZED_HORZ
settle "$frame" 0 0 1280 1024
expect_glyph "$frame" restore
xdotool mousemove $((1280 - 16)) 15 click 1
settle "$frame" 600 100 320 512
expect_glyph "$frame" maximize
manager_state "$frame" | grep -q MAXIMIZED && fail "the manager still keeps it maximised: $(manager_state "$frame")"

# Maximised one way only is not maximised.
manager add MAXIMIZED_VERT
settle "$frame" 600 0 320 1024
expect_glyph "$frame" maximize
manager remove MAXIMIZED_VERT
settle "$frame" 600 100 320 512

# An exit while the manager keeps it maximised stores its restore place.
manager add MAXIMIZED_VERT MAXIMIZED_HORZ
settle "$frame" 0 0 1280 1024
expect_glyph "$frame" restore
expect_pulldown_on "$frame"
press "$frame" alt+s x
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
[ "$(stored_frame)" = "600 412 320x512" ] || fail "a maximised frame stored $(stored_frame), its restore place is 600 412 320x512"

# The next start shows it there; maximised and then minimised, the end stores that place too.
start
frame=$(wait_window Lodestat)
settle "$frame" 600 100 320 512
manager add MAXIMIZED_VERT MAXIMIZED_HORZ
settle "$frame" 0 0 1280 1024
expect_glyph "$frame" restore
xdotool mousemove $((1280 - 40)) 15 click 1
for _ in $(seq 30); do [ -z "$(find_window Lodestat)" ] && break; sleep 0.1; done
[ -z "$(find_window Lodestat)" ] || fail "the minimise button left the frame on the screen"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
[ "$(stored_frame)" = "600 412 320x512" ] || fail "a maximised, minimised frame stored $(stored_frame), its restore place is 600 412 320x512"
echo "maximize: ok"
