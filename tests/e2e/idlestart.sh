#!/usr/bin/env bash
# Three short runs in a new profile, with each source: no stored sample
# reads more than 5 points above what the kernel counted busy while it ran.
# A start whose history holds no load seeds idle seconds, so it never shows
# a false load and stores it for the next start to seed from.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
# samples: the stored samples other than 0, in percent.
samples() {
  local data
  data=$(key_hex "$ini" "cpu data")
  for position in $(seq 0 1279); do
    local value=$(le32 "${data:$((position * 8)):8}")
    [ "$value" -eq 0 ] || echo $((value * 100 / 65536))
  done
}
for source in 0 1; do
  rm -f "$ini"
  first_run
  "$INI_TOOL" set "$ini" lodestat "load source" "$(hex32 "$source")" >/dev/null
  "$INI_TOOL" set "$ini" lodestat "cpu display options" "$(hex32 1 0 1 0 0 1 1 0 0)" >/dev/null
  read -r busy0 all0 < <(busy_ticks)
  for run in 1 2 3; do
    start
    wait_window Lodestat >/dev/null
    sleep 3.5
    kill -TERM "$lodestat_pid"
    wait_exit && [ "$exit_code" -eq 0 ] || fail "run $run: exit code $exit_code"
  done
  read -r busy1 all1 < <(busy_ticks)
  busy=$(((busy1 - busy0) * 100 / (all1 - all0 + 1)))
  stored=$(samples | tr '\n' ' ')
  highest=$(samples | sort -n | tail -n 1)
  echo "load source $source: samples stored $stored; the machine was $busy % busy"
  [ -n "$highest" ] || highest=0
  # Other work is real load to either source: on a busy machine a false load
  # cannot be told from it.
  if [ "$busy" -gt 20 ]; then
    echo "too busy to judge"
    continue
  fi
  [ "$highest" -le $((busy + 5)) ] || fail "load source $source: a stored sample of $highest % with the machine $busy % busy"
done
echo "idle start: ok"
