#!/usr/bin/env bash
# Settings > CPU Settings over a stored calibration far above any real one
# (so it never grows) and a long-running average:
# - "Re-calibrate maximum load now" answered Cancel leaves the calibration;
#   "Reset average load to zero now" shows its notice, and the average
#   stored at the exit counts only the seconds since the reset; both boxes
#   uncheck themselves and the dialog's Cancel undoes neither.
# - answered OK, the window stops answering once, for about the 2 seconds of
#   the calibration, and the exit stores the new calibration; Save writes
#   "processor options" (12 bytes) as the boxes show.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
calibration=4000000000
old_average=234881024
store_statistics() {
  "$INI_TOOL" set "$ini" lodestat "calibration value" "$(hex32 $calibration)" >/dev/null
  "$INI_TOOL" set "$ini" lodestat "avg cpu total" "$(hex32 $old_average)" >/dev/null
  "$INI_TOOL" set "$ini" lodestat "avg cpu mult" "$(hex32 0)" >/dev/null
  "$INI_TOOL" set "$ini" lodestat "num samples" "$(hex32 65535)" >/dev/null
}
stored() { le32 "$(key_hex "$ini" "$1")"; }

open_dialog() {
  frame=$(wait_window Lodestat)
  open_processor_settings
}
checked() { [ "$(dark "$1")" -gt "$(dark recal_startup)" ]; }  # unchecked in every profile here
gone() {
  for _ in $(seq 30); do [ -z "$(find_window "$1")" ] && return 0; sleep 0.1; done
  return 1
}

store_statistics
start
open_dialog
# SHOT=FILE: a picture of the dialog.
[ -n "${SHOT:-}" ] && import -window root -crop "$(geometry "$dlg" | awk '{print $3 "x" $4 "+" $1 "+" $2}')" +repage "$SHOT"
checked restore || fail "restoring the statistics is not shown checked"
for box in recal_now reset_startup reset_now; do checked "$box" && fail "$box shown checked"; done

click recal_now
box=$(wait_window "Recalibrate?")
press "$box" Escape
gone "Recalibrate?" || fail "Cancel did not close the question"
sleep 0.3
checked recal_now && fail "the re-calibration box stayed checked"

click reset_now
box=$(wait_window "Average Reset")
reset_at=$(date +%s)
press "$box" Return
gone "Average Reset" || fail "the notice did not close"
sleep 0.3
checked reset_now && fail "the reset box stayed checked"
click cancel
gone "Processor Settings" || fail "Cancel did not close the dialog"
sleep 2
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
since=$(($(date +%s) - reset_at))
samples=$(stored "num samples")
echo "after the reset: $samples seconds averaged in $since s, average $(stored "avg cpu total")"
[ "$(stored "calibration value")" -eq $calibration ] || fail "a cancelled re-calibration changed it: $(stored "calibration value")"
[ "$samples" -ge 1 ] && [ "$samples" -le $((since + 2)) ] || fail "the average was not restarted: $samples seconds in it"
[ "$(stored "avg cpu total")" -ne $old_average ] || fail "the stored average is the old one"

# Re-calibration answered OK; then a click on "Reset average load to zero at
# each startup" at a time, each waiting until the screen shows it.
store_statistics
start
open_dialog
# The calibration holds the window for its 2 seconds, and where the process
# may run time-critical it stops the whole machine too, as may another
# program's calibration. A clock that ticks every 20 ms tells how long the
# machine stood still. One click may wait for about the calibration; beyond
# the machine's stops no other may be slow. Each latency is a lower bound of
# a freeze it meets.
click recal_now
box=$(wait_window "Recalibrate?")
(while :; do date +%s%N; sleep 0.02; done) >"$work/clock" &
clock=$!
asked=$(date +%s%N)
press "$box" Return
gone "Recalibrate?" || fail "OK did not close the question"
sent=() done=()
state=0
while [ "$(date +%s%N)" -lt $((asked + 5000000000)) ]; do
  sent+=($(date +%s%N))
  click reset_startup
  state=$((1 - state))
  for _ in $(seq 100); do
    if [ $state -eq 1 ]; then checked reset_startup && break; else checked reset_startup || break; fi
    sleep 0.02
  done
  done+=($(date +%s%N))
done
kill $clock
wait $clock 2>/dev/null || true
# In ms: the longest stop of the machine after OK, the slowest answer, and
# the longest time any other answer took beyond the machine's stops.
read -r stop slowest own < <(awk -v sent="${sent[*]}" -v done="${done[*]}" '
  # Stops less than 200 ms apart count as one.
  NR > 1 && $1 - last > 150e6 {
    if (g && last - ge[g] < 200e6) ge[g] = $1; else { gs[++g] = last; ge[g] = $1 }
    if (ge[g] - gs[g] > stop) stop = ge[g] - gs[g]
  }
  { last = $1 }
  END {
    n = split(sent, S, " "); split(done, D, " ")
    for (i = 1; i <= n; i++) {
      took[i] = D[i] - S[i]
      if (took[i] > took[slow]) slow = i
      for (k = 1; k <= g; k++) {
        from = S[i] > gs[k] ? S[i] : gs[k]; to = D[i] < ge[k] ? D[i] : ge[k]
        if (to > from) stopped[i] += to - from
      }
    }
    for (i = 1; i <= n; i++)
      if (i != slow && took[i] - stopped[i] > own) own = took[i] - stopped[i]
    printf "%d %d %d\n", stop / 1e6, took[slow] / 1e6, own / 1e6
  }' "$work/clock")
echo "after OK: the machine stood still for up to $stop ms; of ${#sent[@]} clicks the slowest waited $slowest ms, the others at most $own ms beyond the machine's stops"
# A freeze that began before the first click shows in the machine's stop.
held=$((slowest > stop ? slowest : stop))
[ "$held" -ge 1000 ] && [ "$slowest" -le 3000 ] || fail "the calibration held the window for $slowest ms (machine: $stop ms)"
[ "$own" -le 1000 ] || fail "the window was slow for $own ms while the machine ran"
checked recal_now && fail "the re-calibration box stayed checked"
click save
gone "Processor Settings" || fail "Save did not close the dialog"
options=$(key_hex "$ini" "processor options")
[ "$options" = "$(hex32 1 0 $state)" ] || fail "processor options: $options, the screen showed 1 0 $state"
kill -TERM "$lodestat_pid"
wait_exit && [ "$exit_code" -eq 0 ] || fail "exit code"
new=$(stored "calibration value")
echo "calibration: $calibration before, $new after"
[ "$new" -ne $calibration ] && [ "$new" -gt 0 ] || fail "no new calibration was stored"
echo "processor settings: ok"
