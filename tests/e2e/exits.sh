#!/usr/bin/env bash
# Every way out ends with exit code 0 after the nine exit writes: the menu's
# Exit, the system menu's Close, the desktop's close request and the signals.
# Before each start the nine keys hold values no run can leave, so each key
# that is still the same afterwards was not written.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
press "$(wait_window Lodestat)" alt+s x
wait_exit
set_key() { "$INI_TOOL" set "$ini" lodestat "$1" "$2" >/dev/null; }
stored() { le32 "$(key_hex "$ini" "$1")"; }
# One sample a run, the one taken at creation; averages started afresh.
set_key "cpu display options" "$(hex32 3600 0 1 0 0 1 1 0 0)"
set_key "processor options" "$(hex32 1 0 1)"
sentinel=12345
window_hex=$(key_hex "$ini" "window position")
set_key "window position" "00000000${window_hex:8}"
set_key "frame position" 000000000002000040010000020000000200000000000000000000000000000000000000
# Values shorter than their records fill only their part of the word, so
# the exit's write shows as a 4-byte value whatever it stores.
set_key "calibration value" 0100
set_key "cpu data" "$(printf "$(hex32 $sentinel)%.0s" $(seq 1280))"
set_key "avg cpu total" ffffffff
set_key "user cpu total" "$(hex32 7)"
set_key "avg cpu mult" ffffffff
set_key "num samples" ffff0000
cp "$ini" "$work/sentinels.ini"

run_and_close() {
  local how=$1 index=$2
  cp "$work/sentinels.ini" "$ini"
  set_key "num cpu data" "$(hex32 "$index" | cut -c1-4)"  # 2 of its 4 bytes
  start
  local frame
  frame=$(wait_window Lodestat)
  sleep 1.5
  case $how in
    exit) press "$frame" alt+s x ;;
    sysmenu) press "$frame" alt+space c ;;
    desktop) "$XCLOSE" "$frame" ;;
    TERM|INT|HUP) kill -s "$how" "$lodestat_pid" ;;
  esac
  wait_exit
  [ "$exit_code" -eq 0 ] || fail "$how: exit code $exit_code"
  local hex
  hex=$(key_hex "$ini" "window position")
  [ "${hex:0:8}" != 00000000 ] || fail "$how: window position not stored (fl still 0)"
  hex=$(key_hex "$ini" "frame position")
  [ "${hex:0:8}" != 00000000 ] || fail "$how: frame position not stored (fl still 0)"
  hex=$(key_hex "$ini" "calibration value")
  [ ${#hex} -eq 8 ] || fail "$how: calibration value not stored ($hex)"
  # The creation's sample went to the stored index; stepped back, the index
  # names that slot again, 1279 when the ring had wrapped to 0.
  hex=$(key_hex "$ini" "num cpu data")
  [ "$hex" = "$(hex32 "$index")" ] || fail "$how: num cpu data $hex, expected $(hex32 "$index")"
  hex=$(key_hex "$ini" "cpu data")
  [ "$(le32 "${hex:$((index * 8)):8}")" -ne $sentinel ] || fail "$how: cpu data not stored"
  [ "$(le32 "${hex:$(((index + 1) % 1280 * 8)):8}")" -eq $sentinel ] || fail "$how: cpu data changed past the sample"
  [ "$(key_hex "$ini" "avg cpu total")" != ffffffff ] || fail "$how: avg cpu total not stored"
  [ "$(stored "user cpu total")" -eq 5120 ] || fail "$how: user cpu total $(stored "user cpu total"), expected 5120"
  [ "$(key_hex "$ini" "avg cpu mult")" != ffffffff ] || fail "$how: avg cpu mult not stored"
  [ "$(stored "num samples")" -lt 65535 ] || fail "$how: num samples not stored"
  echo "$how: ok"
}
run_and_close exit 1279
run_and_close sysmenu 5
run_and_close desktop 1279
run_and_close TERM 700
run_and_close INT 1279
run_and_close HUP 0
