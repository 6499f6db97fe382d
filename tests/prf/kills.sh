#!/usr/bin/env bash
# The whole monitor (its process group) killed with SIGKILL at a random moment
# of its exit writes, or of a Save from the Disk Display Settings dialog,
# RUNS times (default 10, KILL_AT=exit, save or both, alternating; both by
# default): each time the profile loads at the next start, every line parses,
# every key keeps its size, the keys neither an exit nor the Save writes keep
# their values, and the others hold old or new ones. Prints how many keys
# each kill left changed, to show where kills fell.
. "$(dirname "$0")/../e2e/lib.sh"
runs=${RUNS:-10}
kill_at=${KILL_AT:-both}
ini=$work/lodestat.ini
exit_keys='^(window position|frame position|calibration value|cpu data|num cpu data|avg cpu total|user cpu total|avg cpu mult|num samples)$'
# The Save writes its own record and the stored CPU display record; the runs
# below change only the first, its 10 % marker.
save_keys='^(disk display options|cpu display options)$'

# In a session of its own, so one kill reaches the monitor and its helpers.
start_group() {
  (cd "$work" && LODESTAT_DRIVER=${LODESTAT_DRIVER:-x11} exec setsid "$LODESTAT" 2>>"$work/stderr") &
  lodestat_pid=$!
}
dump() { "$INI_TOOL" dump "$ini" | cut -f2- | sort; }
now_ms() { date +%s%3N; }
written_ms() { stat -c %.3Y "$ini" | tr -d .; }

start_group
press "$(wait_window "")" Return
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"; wait_exit
options=$(key_hex "$ini" "cpu display options")
"$INI_TOOL" set "$ini" lodestat "cpu display options" "01000000${options:8}" >/dev/null  # a sample a second

# dark X Y: dark pels in the 15 x 16 box around a check box's centre in the
# dialog at (dx, dy).
dark() {
  import -window root -crop "15x16+$((dx + $1 - 7))+$((dy + $2 - 8))" -depth 8 txt:- 2>/dev/null |
    awk -F'[(,)]' 'NR > 1 && $3 < 100 {n++} END {print n + 0}'
}

# to_save ON: opens Disk Display Settings, flips its 10 % marker (the eighth
# tab stop; the seventh, the title bar, would hide the menu) and points at
# Save. Fails unless the dialog then shows the marker ON (1 or 0) and the
# 25 % and 33 % ones unchecked, as the profile read at the start has them:
# a key lost or doubled on a loaded machine is no fault of the writes.
to_save() {
  local frame dlg ten
  frame=$(wait_window Lodestat)
  press "$frame" alt+s k
  dlg=$(wait_window "Disk Display Settings")
  sleep 0.7
  press "$dlg" Tab Tab Tab Tab Tab Tab Tab space
  sleep 0.3
  read -r dx dy _ _ < <(geometry "$dlg")
  ten=$(dark 341 63) off=$(dark 341 82)
  shows="10 %: $ten dark pels, 25 %: $off, 33 %: $(dark 341 100)"
  [ "$off" = "$(dark 341 100)" ] || return 1
  if [ "$1" = 1 ]; then [ "$ten" -gt "$off" ] || return 1; else [ "$ten" = "$off" ] || return 1; fi
  xdotool mousemove $((dx + 314)) $((dy + 347))
}

# flipped HEX: the disk display record with its 10 % marker (word 6) flipped;
# marker_after HEX: that marker, 1 or 0, once flipped.
flipped() {
  local word=${1:48:8}
  [ "$word" = 00000000 ] && word=01000000 || word=00000000
  echo "${1:0:48}$word${1:56}"
}
marker_after() { [ "${1:48:8}" = 00000000 ] && echo 1 || echo 0; }

# How long the writes take from SIGTERM, or the click on Save, to the last
# one (the end of the process takes longer, its idle-class threads may wait
# for a processor). Kills fall within twice the median of five, so that they
# fall before, between and after the writes; on a loaded machine the slowest
# can take many times the usual.
exit_took=() save_took=()
for _ in 1 2 3 4 5; do
  start_group; wait_window Lodestat >/dev/null; sleep 1.1
  t0=$(now_ms); kill -TERM "$lodestat_pid"; wait_exit
  exit_took+=($(($(written_ms) - t0)))
  [ "$kill_at" = exit ] && continue
  old=$(key_hex "$ini" "disk display options")
  # A key lost on a loaded machine: a fresh start, three times at most.
  for try in 1 2 3; do
    start_group
    to_save "$(marker_after "$old")" && break
    kill -KILL -- "-$lodestat_pid" 2>/dev/null || true
    wait "$lodestat_pid" 2>/dev/null || true
    [ "$try" -lt 3 ] || fail "the dialog did not show the 10 % marker flipped ($shows)"
  done
  t0=$(now_ms); xdotool click 1
  for _ in $(seq 50); do [ "$(key_hex "$ini" "disk display options")" != "$old" ] && break; sleep 0.05; done
  save_took+=($(($(written_ms) - t0)))
  [ "$(key_hex "$ini" "disk display options")" != "$old" ] || fail "Save did not store the 10 % marker"
  kill -TERM "$lodestat_pid"; wait_exit
done
# median MS...: the middle one.
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
span_exit=$((2 * $(median "${exit_took[@]}")))
echo "the exit writes take ${exit_took[*]} ms; kills within $span_exit ms of SIGTERM"
if [ "$kill_at" != exit ]; then
  span_save=$((2 * $(median "${save_took[@]}")))
  echo "a Save takes ${save_took[*]} ms; kills within $span_save ms of the click"
fi


declare -A changed_runs=()
redone=0
for ((run = 1; run <= runs; run++)); do
  what=$kill_at
  [ "$what" = both ] && { ((run % 2)) && what=exit || what=save; }
  dump >"$work/old"
  new_disk=$(flipped "$(key_hex "$ini" "disk display options")")
  start_group
  if [ "$what" = exit ]; then
    wait_window Lodestat >/dev/null  # the profile the last kill left loaded
    sleep 1.1
    delay=$((RANDOM % (span_exit + 1)))
  elif ! to_save "$(marker_after "$(key_hex "$ini" "disk display options")")"; then
    # Nothing stored yet: this run starts again.
    kill -KILL -- "-$lodestat_pid" 2>/dev/null || true
    wait "$lodestat_pid" 2>/dev/null || true
    lodestat_pid=""
    echo "kills: run $run starts again, the dialog shows $shows" >&2
    redone=$((redone + 1)) run=$((run - 1))
    [ "$redone" -le $((runs / 10 + 3)) ] || fail "the dialog showed the wrong markers $redone times"
    continue
  else
    delay=$((RANDOM % (span_save + 1)))
  fi
  # The killer waits from before the SIGTERM or the click is sent, so that
  # short delays fall before the first write.
  (sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"; kill -KILL -- "-$lodestat_pid" 2>/dev/null) &
  killer=$!
  if [ "$what" = exit ]; then kill -TERM "$lodestat_pid"; else xdotool click 1; fi
  wait "$killer" || true
  wait "$lodestat_pid" 2>/dev/null || true
  lodestat_pid=""
  where="run $run (kill $delay ms into the $what writes)"

  bad=$(grep -c -v -E '^(;.*|\[lodestat\]|[^=]+=([0-9a-f]{2})*)$' "$ini" || true)
  [ "$bad" -eq 0 ] || fail "$where: $bad lines of the profile do not parse"
  dump >"$work/new" || fail "$where: the profile cannot be read"
  count=0
  while IFS=$'\t' read -r key size hex; do
    IFS=$'\t' read -r nkey nsize nhex < <(grep -P "^\Q$key\E\t" "$work/new" || true)
    [ "$nkey" = "$key" ] || fail "$where: \"$key\" is gone"
    [ "$nsize" = "$size" ] || fail "$where: \"$key\" holds $nsize bytes, not $size"
    [ "$nhex" = "$hex" ] && continue
    if [ "$what" = exit ]; then
      [[ $key =~ $exit_keys ]] || fail "$where: \"$key\" changed, no exit writes it"
    else
      [[ $key =~ $save_keys ]] || fail "$where: \"$key\" changed, the Save does not write it"
      [ "$key" = "disk display options" ] && [ "$nhex" = "$new_disk" ] ||
        fail "$where: \"$key\" holds $nhex, neither old ($hex) nor new"
    fi
    count=$((count + 1))
  done <"$work/old"
  changed_runs[$what $count]=$((${changed_runs[$what $count]:-0} + 1))
  ((run % 100)) || echo "kills: $run runs so far, each profile whole"
done
start_group; wait_window Lodestat >/dev/null; kill -TERM "$lodestat_pid"; wait_exit
summary=""
for what_count in $(printf '%s\n' "${!changed_runs[@]}" | tr ' ' : | sort -t: -k1,1 -k2n); do
  summary+=" ${what_count}:${changed_runs[${what_count/:/ }]}"
done
echo "kills: $runs runs, each profile whole; runs by writes and keys changed (writes:keys:runs):$summary"
[ "$kill_at" = exit ] || echo "kills: $redone Save runs started again, the dialog not showing the flipped marker"
