#!/usr/bin/env bash
# Every way out ends with exit code 0 after the exit writes: the menu's Exit,
# the system menu's Close, the desktop's close request and the signals.
. "$(dirname "$0")/lib.sh"

ini=$work/lodestat.ini
start
press "$(wait_window "")" Return
press "$(wait_window Lodestat)" alt+s x
wait_exit

run_and_close() {
  local how=$1
  "$INI_TOOL" set "$ini" lodestat "num samples" 00000000 >/dev/null
  "$INI_TOOL" set "$ini" lodestat "frame position" 000000000002000040010000020000000200000000000000000000000000000000000000 >/dev/null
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
  local code
  wait_exit
  code=$exit_code
  [ "$code" -eq 0 ] || fail "$how: exit code $code"
  [ "$(le32 "$(key_hex "$ini" "num samples")")" -gt 0 ] || fail "$how: statistics not stored"
  local frame_hex
  frame_hex=$(key_hex "$ini" "frame position")
  [ "${frame_hex:0:8}" != 00000000 ] || fail "$how: frame position not stored (fl still 0)"
  echo "$how: ok"
}
for how in exit sysmenu desktop TERM INT HUP; do run_and_close "$how"; done
