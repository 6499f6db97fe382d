#!/usr/bin/env bash
# shots.sh LODESTAT OUTDIR: pictures of the monitor, each dialog, the help
# window and the product box at 96, 144 and 192 dpi, each on an Xvfb of its
# own whose root window's resources name the resolution (Xft.dpi); -noreset
# keeps them when the setting client leaves.
set -euo pipefail
lodestat=$(realpath "$1")
out=$(realpath "$2")
mkdir -p "$out"
# An instance of its own, whatever else runs.
export LODESTAT_PIPE_SCOPE=shots-$$
# dialog KEYS NAME TITLE: opens a dialog from the menu, pictures it, closes it.
shoot() {
  local wid
  wid=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  sleep 0.8
  import -window "$wid" "$out/$2-$dpi.png"
}
for dpi in 96 144 192; do
  work=$(mktemp -d)
  # A screen of the same size in inches at every resolution, as a 192-dpi
  # panel has twice the pels of a 96-dpi one across.
  Xvfb -displayfd 3 -screen 0 $((1600 * dpi / 96))x$((1200 * dpi / 96))x24 -nolisten tcp -noreset 3>"$work/dpy" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/dpy" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/dpy")
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
"
  (cd "$work" && LODESTAT_DRIVER=x11 exec "$lodestat" 2>/dev/null) &
  app=$!
  # The first start's notice, then the monitor.
  notice=$(xdotool search --sync --onlyvisible --classname '^lodestat$' | head -n 1)
  xdotool windowfocus --sync "$notice"; xdotool key Return
  frame=$(xdotool search --sync --onlyvisible --name '^Lodestat$' | head -n 1)
  xdotool windowmove "$frame" 10 10
  sleep 3
  import -window "$frame" "$out/monitor-$dpi.png"
  for d in "k:Disk Display Settings:diskdisplay" "d:Disk Setttings:disksettings" "p:Processor Settings:cpusettings" \
    "c:Colors:colors" "u:Processor Display Settings:cpudisplay"; do
    IFS=: read -r key title name <<<"$d"
    xdotool windowfocus --sync "$frame"; xdotool key alt+s "$key"
    shoot "$title" "$name"
    wid=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
    xdotool windowfocus --sync "$wid"; xdotool key alt+c 2>/dev/null || true
    # Cancel: the second push button, by Tab from the first tab stop is not
    # the same everywhere; the close is by its mnemonic or by the button.
    sleep 0.5
    [ -n "$(xdotool search --onlyvisible --name "^$title\$")" ] && kill -0 $app && {
      kill $app; wait $app 2>/dev/null || true
      (cd "$work" && LODESTAT_DRIVER=x11 exec "$lodestat" 2>/dev/null) &
      app=$!
      frame=$(xdotool search --sync --onlyvisible --name '^Lodestat$' | head -n 1)
      xdotool windowmove "$frame" 10 10; sleep 1.5
    }
  done
  xdotool windowfocus --sync "$frame"; xdotool key alt+h p
  shoot "Lodestat Info" productinfo
  xdotool key Return; sleep 0.5
  xdotool windowfocus --sync "$frame"; xdotool key alt+h g
  shoot "Lodestat Help" help
  kill $app $xvfb 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
done
