#!/usr/bin/env bash
# The installed program, started from an unrelated directory the way the
# desktop's launcher starts it: the profile is created in the XDG
# configuration directory, not where the launcher was started from, and F1
# finds the help library in the installed data directory, and the drives are
# asked through the installed helper. The prefix is not the build's, so both
# are found from where the program is.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?the build directory}
LODESTAT=$BUILD_DIR/lodestat
. "$(dirname "$0")/../e2e/lib.sh"

prefix=$work/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
config=$work/config
(cd "$elsewhere" && XDG_CONFIG_HOME=$config exec "$prefix/libexec/lodestat/lodestat-launch" 2>"$work/stderr") &
lodestat_pid=$!
box=$(wait_window "")
press "$box" Return
frame=$(wait_window Lodestat)
# The drives are asked through the installed helper, found from where the program is.
helpers=$(for child in $(cat /proc/"$lodestat_pid"/task/*/children); do readlink "/proc/$child/exe"; done)
echo "$helpers" | grep -qx "$prefix/libexec/lodestat/lodestat-fsprobe" ||
  fail "no drive helper from $prefix/libexec/lodestat running: ${helpers:-none}"
[ -s "$config/lodestat/lodestat.ini" ] || fail "no profile in $config/lodestat"
[ -e "$elsewhere/lodestat.ini" ] && fail "a profile was created in the starting directory"
[ -s "$prefix/share/lodestat/LODESTAT.HLP" ] || fail "no help library installed"
press "$frame" F1
wait_window "Lodestat Help" >/dev/null
press "$frame" alt+s x
wait_exit
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
echo "installed: ok"
