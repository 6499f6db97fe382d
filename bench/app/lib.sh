# What the monitor benchmarks share: the build, a scratch directory, a
# private Xvfb on a display number the server picks, and a first run of
# Lodestat that answers the notice of the missing profile.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
# A scope of its own for the one-Lodestat rule, so a Lodestat already
# running here does not turn the measured one away.
export LODESTAT_PIPE_SCOPE=bench-${work##*/}
# A glyph cache of the run's own, which the benchmarks empty or keep.
export XDG_CACHE_HOME=$work/cache
xvfb_number=$work/display
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xvfb_number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$xvfb_number" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$xvfb_number")

# first_run: starts Lodestat in the scratch directory without a profile,
# answers the notice and waits for the frame; its pid is then in $pid.
first_run() {
  (cd "$work" && LODESTAT_DRIVER=x11 exec "$build/lodestat" >/dev/null 2>&1) &
  pid=$!
  until xdotool search --onlyvisible --name '^$' >/dev/null 2>&1; do sleep 0.1; done
  sleep 0.3; xdotool key Return
  until xdotool search --onlyvisible --name '^Lodestat$' >/dev/null 2>&1; do sleep 0.1; done
}
