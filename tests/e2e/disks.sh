#!/usr/bin/env bash
# Real file systems on loop devices: one bar per drive in the usage, warning
# and full colours; filling a drive past the full level turns its bar red at
# the next poll; a button-2 double-click on a bar opens its report, Retry
# shows it again and Cancel closes it. Needs root for the mounts.
. "$(dirname "$0")/lib.sh"

mount_loop_drives a b
# Drive b about 80 % full: the warning colour.
dd if=/dev/zero of="$work/mnt/b/fill" bs=1M count=36 status=none
sync

# Vertical bars, a poll every second, a disk pane of three quarters of the client.
start_with_disk_pane 16384 1 43008 61952 0 0 1 0 0 0 0 1 0 0 1
sleep 2
read -r fx fy fw fh < <(geometry "$frame")
shot() { import -window root -crop "${fw}x${fh}+$fx+$fy" "$work/$1.png"; }
count() { convert "$work/$1.png" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -format '%[fx:mean*w*h]' info:; }
shot before
[ "$(count before 0,255,0)" -gt 0 ] || fail "no bar in the usage colour"
[ "$(count before 255,255,0)" -gt 0 ] || fail "no bar in the warning colour"
red_before=$(count before 255,0,0)

dd if=/dev/zero of="$work/mnt/a/fill" bs=1M count=46 status=none 2>/dev/null || true
sync
sleep 2.5
shot after
red_after=$(count after 255,0,0)
[ "$red_after" -gt "$red_before" ] || fail "filling a drive did not turn a bar red ($red_before -> $red_after pels)"

# The report of a red bar: its first red pel from the left, half way up.
spot=$(convert "$work/after.png" -fill black +opaque "rgb(255,0,0)" -fill white -opaque "rgb(255,0,0)" txt:- |
  awk -F'[,: ]+' '/#FFFFFF/{print $1, $2; exit}' || true)
[ -n "$spot" ] || fail "no red pel to click"
read -r rx ry <<<"$spot"
cp "$work/after.png" "${E2E_SHOTS:-$work}/disks.png" 2>/dev/null || true
xdotool mousemove $((fx + rx + 2)) $((fy + ry + 4)) click --repeat 2 --delay 60 3
box=$(report_window)
[ -n "$box" ] || fail "no drive status report after a button-2 double-click on a bar"
title=$(xdotool getwindowname "$box")
expect_owned_above "$box" "$frame"
press "$box" Return
sleep 0.5
again=$(report_window)
[ -n "$again" ] || fail "Retry did not show the report again"
press "$again" Escape
sleep 0.5
for id in $(xdotool search --onlyvisible --classname '^lodestat$'); do
  [ "$(xdotool getwindowname "$id")" = "$title" ] && fail "Cancel left the report open"
done
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
echo "disks: ok ($title, red pels $red_before -> $red_after)"
