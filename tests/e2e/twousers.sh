#!/usr/bin/env bash
# Two users on one display (root only: the test makes the two users and
# removes them): each gets a window of its own, the first counts idle time
# and the second, finding it counting, measures with the system's counters
# and says so on one line.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "needs root to make two users: not run"; exit 77; }
command -v useradd >/dev/null && command -v setpriv >/dev/null || { echo "no useradd or setpriv: not run"; exit 77; }

users=("lodestat-e2e-a-$$" "lodestat-e2e-b-$$")
pids=()
finish() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  for u in "${users[@]}"; do userdel -r "$u" >/dev/null 2>&1 || true; done
  cleanup
}
trap finish EXIT
chmod 755 "$work"
for u in "${users[@]}"; do
  useradd -M -d "$work/$u" -s /bin/sh "$u" || { echo "useradd refused: not run"; exit 77; }
  mkdir "$work/$u"
  chown "$u:" "$work/$u"
done

# run_as USER: Lodestat of that user in its own directory; its pid in $pids.
run_as() {
  local u=$1
  (cd "$work/$u" && exec setpriv --reuid="$u" --regid="$(id -g "$u")" --clear-groups \
    env HOME="$work/$u" DISPLAY="$DISPLAY" LODESTAT_PIPE_SCOPE="$LODESTAT_PIPE_SCOPE" LODESTAT_DRIVER=x11 \
    "$LODESTAT" 2>"$work/$u.err") &
  pids+=($!)
}
windows() { xdotool search --onlyvisible --name '^Lodestat$' 2>/dev/null | wc -l; }
# wait_notice: confirms the missing-profile notice of a first start.
wait_notice() {
  for _ in $(seq 100); do
    id=$(find_window "")
    [ -n "$id" ] && { press "$id" Return; return 0; }
    sleep 0.1
  done
  fail "no missing-profile notice"
}
wait_windows() {
  for _ in $(seq 100); do [ "$(windows)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "$(windows) Lodestat windows, not $1"
}
threads() { ls /proc/"$1"/task | wc -l; }

run_as "${users[0]}"
wait_notice
wait_windows 1
sleep 1
run_as "${users[1]}"
wait_notice
wait_windows 2
sleep 2
first=${pids[0]} second=${pids[1]}
n=$(nproc)
echo "first user: $(threads "$first") threads; second user: $(threads "$second") threads"
[ "$(threads "$first")" -ge $((n + 2)) ] || fail "the first user's Lodestat does not count on every processor"
[ "$(threads "$second")" -le 3 ] || fail "the second user's Lodestat counts too"
[ "$(wc -l <"$work/${users[1]}.err")" -eq 1 ] && grep -q "system's counters" "$work/${users[1]}.err" ||
  fail "the second user's Lodestat said: $(cat "$work/${users[1]}.err")"
[ ! -s "$work/${users[0]}.err" ] || fail "the first user's Lodestat said: $(cat "$work/${users[0]}.err")"
echo "two users: ok"
