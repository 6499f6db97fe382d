#!/usr/bin/env bash
# startup-order.sh BUILD_DIR [SECONDS]: writes cmake/startup-order.txt, the
# functions of the program that a start with a stored profile and a warm
# glyph cache runs in its first seconds (its first paints, ticks and disk
# poll), as callgrind sees them. The program's link places these functions
# together, so the start maps a few of the program's pages instead of nearly
# all of them. Run it again after changes to what a start runs; a name that
# no longer exists is skipped, a function that is missing only costs pages.
# Needs valgrind, Xvfb and xdotool, and the build's lodestat-ini.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../bench/app/lib.sh"
seconds=${2:-8}
command -v valgrind >/dev/null || { echo "startup-order: valgrind is needed" >&2; exit 1; }

# A calibrated profile and the glyph cache, both left by a first run.
first_run
sleep 1; kill -TERM "$pid"; wait "$pid" || true
# A first run ended before its calibration stored none, and a start under
# callgrind would calibrate first (and on a busy machine for long): any value
# serves, the start's code is the same.
ini=$build/lodestat-ini
"$ini" get "$work/lodestat.ini" lodestat "calibration value" >/dev/null 2>&1 ||
  "$ini" set "$work/lodestat.ini" lodestat "calibration value" 00c0fd12

# On one processor, so one counting loop: callgrind runs one thread at a time,
# and a loop on every processor would leave the others hardly any turn.
cpu=$(awk '/^Cpus_allowed_list/ {split($2, a, /[,-]/); print a[1]}' /proc/self/status)
(cd "$work" && LODESTAT_DRIVER=x11 exec taskset -c "$cpu" valgrind --tool=callgrind --demangle=no \
  --callgrind-out-file="$work/callgrind.out" "$build/lodestat" >/dev/null 2>&1) &
pid=$!
until xdotool search --onlyvisible --name '^Lodestat$' >/dev/null 2>&1; do sleep 0.2; done
sleep "$seconds"
# Dumped while running, so that the shutdown is not counted as the start.
callgrind_control -d "$pid" >/dev/null
sleep 2
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
dump=$(ls "$work"/callgrind.out.* | head -n 1)

out=$here/../cmake/startup-order.txt
{
  echo "# Functions a start of the program runs, placed together by its link."
  echo "# Written by scripts/startup-order.sh; edit by running it again."
  # Names are given once with their number, then by number only; "ob" is the
  # object, "fn" the function whose costs follow.
  perl -ne '
    if (/^(c?ob)=\((\d+)\)(?: (.*))?$/) { $ob{$2} = $3 if defined $3; $object = $ob{$2} if $1 eq "ob"; next }
    next unless /^(c?fn)=\((\d+)\)(?: (.*))?$/;
    my ($kind, $number, $given) = ($1, $2, $3);
    $fn{$number} = $given if defined $given;
    next unless $kind eq "fn" && $object =~ m{/lodestat\z};
    my $name = $fn{$number};
    $name =~ s/\x27\d+\z//;  # a recursion level
    print "$name\n" if $name =~ /^[A-Za-z_][\w.\$]*\z/;' "$dump" | LC_ALL=C sort -u
} >"$out"
grep -qx '_Z11PaintClientj' "$out" || echo "startup-order: warning: the client was never painted" >&2
echo "startup-order: $(grep -vc '^#' "$out") functions in $out"
