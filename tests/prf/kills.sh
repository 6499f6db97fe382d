#!/usr/bin/env bash
# The whole monitor (its process group) killed with SIGKILL at a random moment
# of its exit writes, RUNS times (default 10): each time the profile loads at
# the next start, every line parses, every key keeps its size, the keys an
# exit does not write keep their values, and the others hold old or new ones.
# Prints how many exit keys each kill left changed, to show where kills fell.
. "$(dirname "$0")/../e2e/lib.sh"
runs=${RUNS:-10}
ini=$work/lodestat.ini
exit_keys='^(window position|frame position|calibration value|cpu data|num cpu data|avg cpu total|user cpu total|avg cpu mult|num samples)$'

# In a session of its own, so one kill reaches the monitor and its helpers.
start_group() {
  (cd "$work" && LODESTAT_DRIVER=${LODESTAT_DRIVER:-x11} exec setsid "$LODESTAT" 2>>"$work/stderr") &
  lodestat_pid=$!
}
dump() { "$INI_TOOL" dump "$ini" | cut -f2- | sort; }
now_ms() { date +%s%3N; }

start_group
press "$(wait_window "")" Return
wait_window Lodestat >/dev/null
kill -TERM "$lodestat_pid"; wait_exit
options=$(key_hex "$ini" "cpu display options")
"$INI_TOOL" set "$ini" lodestat "cpu display options" "01000000${options:8}" >/dev/null  # a sample a second

# How long the exit writes take from SIGTERM to the last one (the end of the
# process takes longer, its idle-class threads may wait for a processor),
# so that kills fall before, between and after them.
longest=0
for _ in 1 2 3; do
  start_group; wait_window Lodestat >/dev/null; sleep 1.1
  t0=$(now_ms); kill -TERM "$lodestat_pid"; wait_exit
  took=$(($(stat -c %.3Y "$ini" | tr -d .) - t0)); [ "$took" -gt "$longest" ] && longest=$took
done
echo "the exit writes take up to $longest ms"

declare -A changed_runs=()
for ((run = 1; run <= runs; run++)); do
  dump >"$work/old"
  start_group
  wait_window Lodestat >/dev/null  # the profile the last kill left loaded
  sleep 1.1
  delay=$((RANDOM % (longest + 1)))
  kill -TERM "$lodestat_pid"
  sleep "$(printf '0.%03d' "$delay")"
  kill -KILL -- "-$lodestat_pid" 2>/dev/null || true
  wait "$lodestat_pid" 2>/dev/null || true
  lodestat_pid=""

  bad=$(grep -c -v -E '^(;.*|\[lodestat\]|[^=]+=([0-9a-f]{2})*)$' "$ini" || true)
  [ "$bad" -eq 0 ] || fail "run $run: $bad lines of the profile do not parse"
  dump >"$work/new" || fail "run $run: the profile cannot be read"
  count=0
  while IFS=$'\t' read -r key size hex; do
    IFS=$'\t' read -r nkey nsize nhex < <(grep -P "^\Q$key\E\t" "$work/new" || true)
    [ "$nkey" = "$key" ] || fail "run $run (kill after $delay ms): \"$key\" is gone"
    [ "$nsize" = "$size" ] || fail "run $run (kill after $delay ms): \"$key\" holds $nsize bytes, not $size"
    [ "$nhex" = "$hex" ] && continue
    [[ $key =~ $exit_keys ]] || fail "run $run (kill after $delay ms): \"$key\" changed, no exit writes it"
    count=$((count + 1))
  done <"$work/old"
  changed_runs[$count]=$((${changed_runs[$count]:-0} + 1))
  ((run % 100)) || echo "kills: $run runs so far, each profile whole"
done
start_group; wait_window Lodestat >/dev/null; kill -TERM "$lodestat_pid"; wait_exit
summary=""
for count in $(printf '%s\n' "${!changed_runs[@]}" | sort -n); do summary+=" $count:${changed_runs[$count]}"; done
echo "kills: $runs runs, each profile whole; runs by exit keys changed (keys:runs):$summary"
