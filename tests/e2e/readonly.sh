#!/usr/bin/env bash
# Save where the profile cannot be stored, as a user who may not write
# there (root only: the test makes the user and removes it): in a directory
# of mode 555 holding the profile and its lock, and a profile of mode 444
# in a directory the user may write. Colors, red, Save: a box says the
# settings could not be stored and why, in the pels the font draws; the
# dialog stays open, the file is not touched, and at the end the keys not
# stored are named on one line of stderr.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "needs root to make a user: not run"; exit 77; }
command -v useradd >/dev/null && command -v setpriv >/dev/null || { echo "no useradd or setpriv: not run"; exit 77; }
[ -n "${TEXTFIND:-}" ] || { echo "no textfind: not run"; exit 77; }

# A server of the test's own that lets the other user in.
own_server -ac -screen 0 1280x1024x24
first_run

user=lodestat-e2e-ro-$$
finish() {
  [ -n "$lodestat_pid" ] && kill -9 "$lodestat_pid" 2>/dev/null || true
  userdel "$user" >/dev/null 2>&1 || true
  stop_server
  cleanup
}
trap finish EXIT
chmod 755 "$work"
useradd -M -d "$work/home" -s /bin/sh "$user" || { echo "useradd refused: not run"; exit 77; }
mkdir "$work/home"
chown "$user:" "$work/home"

# start_as DIR: the monitor of that user in DIR.
start_as() {
  (cd "$1" && exec setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env HOME="$work/home" XDG_CACHE_HOME="$work/home/cache" DISPLAY="$DISPLAY" \
    LODESTAT_PIPE_SCOPE="$LODESTAT_PIPE_SCOPE" LODESTAT_DRIVER=x11 "$LODESTAT" 2>"$work/stderr") &
  lodestat_pid=$!
}

# box_says BOX: the box is on screen and shows its text as the font draws
# it: the message and the system's reason, which the box may wrap between
# its words, as the length of the path decides.
box_says() {
  local box=$1 shot=$work/box.ppm said=1
  # The box may show before its text is painted on a busy machine: a few looks.
  for _ in $(seq 15); do
    sleep 0.3
    read -r bx by bw bh < <(geometry "$box")
    import -window root -crop "${bw}x${bh}+$bx+$by" +repage -depth 8 "$shot"
    text_in "$shot" "The settings could not be stored." Permission denied >/dev/null 2>&1 && { said=0; break; }
  done
  convert "$shot" "${E2E_SHOTS:-$work}/readonly-box.png" 2>/dev/null || true
  return $said
}

# save_refused DIR: Colors, red for the graph, Enter (Save) as the user in
# DIR; the box, the open dialog, the untouched profile and, at the end, the
# line on stderr.
save_refused() {
  local dir=$1 before
  before=$(stat -c '%i %a %s %Y' "$dir/lodestat.ini")
  cp "$dir/lodestat.ini" "$work/before.ini"
  start_as "$dir"
  frame=$(wait_window Lodestat)
  sleep 1
  press "$frame" alt+s c
  dlg=$(wait_window Colors)
  sleep 0.7
  read -r dx dy _ _ < <(geometry "$dlg")
  xdotool mousemove $((dx + 289)) $((dy + 82)) click 1
  sleep 0.5
  press "$dlg" Return
  box=$(wait_window "ERROR!")
  box_says "$box" || fail "$dir: the box does not say that the settings could not be stored and why"
  [ -n "$(find_window Colors)" ] || fail "$dir: the dialog closed"
  press "$box" Return
  sleep 0.5
  [ -z "$(find_window "ERROR!")" ] || fail "$dir: the box stayed"
  [ -n "$(find_window Colors)" ] || fail "$dir: the dialog closed with the box"
  kill -TERM "$lodestat_pid"
  wait_exit
  cmp -s "$dir/lodestat.ini" "$work/before.ini" || fail "$dir: the profile changed"
  [ "$(stat -c '%i %a %s %Y' "$dir/lodestat.ini")" = "$before" ] || fail "$dir: the profile was replaced"
  [ "$(grep -c . "$work/stderr")" -eq 1 ] && grep -q "lodestat.ini could not be written; not stored: .*\"color table\"" "$work/stderr" ||
    fail "$dir: stderr at the end: $(cat "$work/stderr")"
}

# A directory of mode 555 with the profile and its lock, both the user's.
mkdir "$work/ro"
cp "$work/lodestat.ini" "$work/ro/"
: >"$work/ro/lodestat.ini.lock"
chown "$user:" "$work/ro/lodestat.ini" "$work/ro/lodestat.ini.lock"
chmod 555 "$work/ro"
save_refused "$work/ro"
line1=$(cat "$work/stderr")

# A profile of mode 444 in a directory the user may write.
mkdir "$work/rw"
cp "$work/lodestat.ini" "$work/rw/"
chown "$user:" "$work/rw" "$work/rw/lodestat.ini"
chmod 444 "$work/rw/lodestat.ini"
save_refused "$work/rw"
echo "read-only: ok ($line1 | $(cat "$work/stderr"))"
