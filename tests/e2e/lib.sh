# Helpers for the end-to-end tests: the real binary on the X display in
# $DISPLAY, driven by real X input, checked by screenshot pixels and by the
# profile it leaves behind.
set -euo pipefail

# A first start calibrates with its counting loops time-critical where it
# may, and so stops the whole machine for 2 seconds. Beside other tests the
# monitor runs as a user without that right runs it; the tests that run
# alone (E2E_ALONE, see lodestat_counts) keep it.
if [ -z "${E2E_ALONE:-}" ]; then
  ulimit -r 0 2>/dev/null || true
  if [ "$(id -u)" -eq 0 ] && [ -z "${E2E_NOT_TIME_CRITICAL:-}" ]; then
    command -v setpriv >/dev/null || { echo "no setpriv: not run"; exit 77; }
    E2E_NOT_TIME_CRITICAL=1 exec setpriv --bounding-set -sys_nice bash "$0" "$@"
  fi
fi

LODESTAT=${LODESTAT:?path of the lodestat binary}
INI_TOOL=${INI_TOOL:?path of lodestat-ini}
XCLOSE=${XCLOSE:-}
work=$(mktemp -d)
# Only one Lodestat runs in a scope: each test run has one of its own, so
# that runs side by side on one machine, and a Lodestat of the user's, never
# meet.
export LODESTAT_PIPE_SCOPE=e2e-${work##*/}
# A glyph cache of the test's own: each test starts without one.
export XDG_CACHE_HOME=$work/cache
lodestat_pid=""
server_pid=""
wm_pid=""
# cleanup: ends what the test started here (the spinners, the monitor, the
# window manager, the X server) and removes the work directory. Tests with
# an EXIT trap of their own call it last.
cleanup() {
  stop_spinners
  [ -n "$lodestat_pid" ] && kill -9 "$lodestat_pid" 2>/dev/null || true
  stop_server
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && sed 's/^/lodestat stderr: /' "$work/stderr" >&2
  exit 1
}

# spin N: N spinners more, each keeping a processor busy until
# stop_spinners. Since no trap runs when ctest kills a test outright, they
# also end by themselves when the test's shell ends, and after 180 s (ctest's
# limit for these tests) at the latest; a spinner left behind would make the
# next load test judge the machine too busy.
# spin_on CPU...: one spinner more on each of these processors.
SPIN=${SPIN:-}
test_shell=$$
spinners=()
spin() {
  local i
  [ -n "$SPIN" ] || fail "SPIN: path of the spin tool"
  for ((i = 0; i < $1; i++)); do
    "$SPIN" 180 "$test_shell" &
    spinners+=($!)
  done
}
spin_on() {
  local cpu
  [ -n "$SPIN" ] || fail "SPIN: path of the spin tool"
  for cpu in "$@"; do
    taskset -c "$cpu" "$SPIN" 180 "$test_shell" &
    spinners+=($!)
  done
}
stop_spinners() {
  local s
  for s in "${spinners[@]}"; do kill "$s" 2>/dev/null || true; done
  for s in "${spinners[@]}"; do wait "$s" 2>/dev/null || true; done
  spinners=()
}

# allowed_cpus: the processors this test may run on (and so its monitor and
# spinners), one a line.
allowed_cpus() {
  awk '/^Cpus_allowed_list:/ {
    n = split($2, ranges, ",")
    for (i = 1; i <= n; i++) {
      m = split(ranges[i], ends, "-")
      for (c = ends[1]; c <= (m > 1 ? ends[2] : ends[1]); c++) print c
    }
  }' /proc/self/status
}

# busy_ticks [PID...]: the ticks that the processors of allowed_cpus spent
# busy so far, less the processes PID's own (a monitor's counting loops spin
# in whatever time is idle), and the ticks in all. Under taskset the other
# processors' work is none of the test's. Idle counts with iowait; steal is
# busy.
busy_ticks() {
  local pid own=0
  for pid in "$@"; do
    own=$((own + $(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")))
  done
  awk -v allowed="$(allowed_cpus | paste -sd ,)" -v own="$own" '
    BEGIN { n = split(allowed, cpus, ","); for (i = 1; i <= n; i++) mine["cpu" cpus[i]] = 1 }
    $1 in mine {
      busy += $2 + $3 + $4 + $7 + $8 + $9
      all += $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9
    }
    END { print busy - own, all + 0 }' /proc/stat
}

# mount_loop_drives NAME[=LABEL]...: for each NAME an ext4 file system of
# 48 MiB labelled LABEL (default DISKNAME) on a loop device, mounted at
# $work/mnt/NAME and unmounted when the test ends. The test runs from here in
# a mount namespace of its own, so that nothing else on the machine (a
# user's Lodestat among them) ever sees its drives; it must be called before
# the test does anything else, since the script starts again there. Without
# root, a mount namespace, mkfs.ext4 or loop mounts the test is not run
# (exit 77).
script_args=("$@")
mounted=()
unmount_all() {
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  cleanup
}
mount_loop_drives() {
  [ "$(id -u)" -eq 0 ] || { echo "loop mounts need root: not run"; exit 77; }
  if [ -z "${E2E_OWN_MOUNTS:-}" ]; then
    unshare -m true 2>/dev/null || { echo "no mount namespace of our own: not run"; exit 77; }
    cleanup
    trap - EXIT
    E2E_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "${script_args[@]}"
  fi
  trap unmount_all EXIT
  local name label
  for name in "$@"; do
    label=DISK$name
    case $name in *=*) label=${name#*=} name=${name%%=*} ;; esac
    truncate -s 48M "$work/$name.img"
    mkfs.ext4 -q -F -m 0 -L "$label" "$work/$name.img" >/dev/null 2>&1 || { echo "no mkfs.ext4: not run"; exit 77; }
    mkdir -p "$work/mnt/$name"
    mount -o loop "$work/$name.img" "$work/mnt/$name" 2>/dev/null || { echo "loop mount refused: not run"; exit 77; }
    mounted+=("$work/mnt/$name")
    ! grep -qF " $work/mnt/$name " /proc/1/mountinfo 2>/dev/null || fail "the machine sees the test's drive $work/mnt/$name"
  done
}

# text_in IMAGE.ppm TEXT...: each TEXT (or one of its alternatives, split
# by '|') is in the image's black pels exactly as FreeType draws it from the
# system font at 12 pels per em (96 dpi), one bit per pel: a drawing made
# apart from the program's own. Prints where each was found.
TEXTFIND=${TEXTFIND:-}
text_in() {
  [ -n "$TEXTFIND" ] || fail "TEXTFIND: path of textfind"
  local font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  [ -r "$font" ] || font=$(fc-match -f '%{file}' 'DejaVu Sans:style=Book')
  "$TEXTFIND" "$1" "$font" 12 "${@:2}"
}

# report_window: the id of the drive status report once it shows (up to 5 s).
report_window() {
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null); do
      case $(xdotool getwindowname "$id" 2>/dev/null) in "Drive Status for "?:) echo "$id"; return ;; esac
    done
    sleep 0.1
  done
}

# start [dir]: starts the monitor in dir (default: the work directory).
start() {
  local dir=${1:-$work}
  (cd "$dir" && LODESTAT_DRIVER=x11 exec "$LODESTAT" 2>"$work/stderr") &
  lodestat_pid=$!
}

# find_window NAME: the id of a visible window of ours titled NAME, if any.
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
  done
  return 0
}

# wait_window NAME: prints the id of the visible window titled NAME. It waits
# up to about 40 s: a first start beside a full build under a window manager
# has been seen to take 20 s to show its notice.
wait_window() {
  local name=$1 id
  for _ in $(seq 400); do
    id=$(find_window "$name")
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$lodestat_pid" 2>/dev/null || fail "lodestat ended while waiting for window '$name'"
    sleep 0.1
  done
  fail "no window '$name'"
}

# wait_exit: waits for the monitor to end; its exit code is then in $exit_code.
exit_code=""
wait_exit() {
  local code=0
  for _ in $(seq 150); do
    kill -0 "$lodestat_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$lodestat_pid" 2>/dev/null && fail "lodestat did not end"
  wait "$lodestat_pid" || code=$?
  lodestat_pid=""
  exit_code=$code
}

# first_run: a first start in the work directory, which creates the profile
# ($work/lodestat.ini) after its notice, ended by Exit.
first_run() {
  start
  press "$(wait_window "")" Return
  press "$(wait_window Lodestat)" alt+s x
  wait_exit && [ "$exit_code" -eq 0 ] || fail "first run"
}

# newest_sample PER: the newest sample of the stored history, in 1/PER of
# full load (100: percent).
newest_sample() {
  local ini=$work/lodestat.ini data index
  data=$(key_hex "$ini" "cpu data")
  index=$(le32 "$(key_hex "$ini" "num cpu data")")
  echo $(($(le32 "${data:$((index * 8)):8}") * $1 / 65536))
}

# geometry WID: prints "x y w h" of the window on the screen (top-left origin).
geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}/^WIDTH=/{w=$2}/^HEIGHT=/{h=$2}END{print x, y, w, h}'
}

# pixel X Y: prints the screen's colour at (X, Y) as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n 1 | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# press WID KEYS...: focuses the window and types the keys.
press() {
  local wid=$1; shift
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers "$@"
}

# key_hex FILE KEY: the stored value of a key in hex ("" when missing).
key_hex() {
  "$INI_TOOL" get "$1" lodestat "$2" 2>/dev/null || true
}

# le32 HEX: the little-endian 32-bit value of 8 hex digits.
le32() {
  local h=$1
  echo $((16#${h:6:2}${h:4:2}${h:2:2}${h:0:2}))
}

# hex32 N...: the little-endian bytes of 32-bit values, as the profile stores them.
hex32() {
  local v
  for v in "$@"; do printf '%02x%02x%02x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255)); done
}

# window_manager: true when a window manager runs on the display (./test runs
# the end-to-end tests once more under openbox).
window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# expect_owned_above WID OWNER: under a window manager, the window is
# transient for its owner and stays stacked above it, also once the owner
# is clicked.
expect_owned_above() {
  window_manager || return 0
  local wid owner
  wid=$(printf '0x%x' "$1")
  owner=$(printf '0x%x' "$2")
  xprop -id "$1" WM_TRANSIENT_FOR | grep -q "$owner\$" || fail "window $wid is not transient for $owner"
  above_in_stacking "$wid" "$owner" || fail "window $wid is below its owner $owner"
  read -r ox oy ow _ < <(geometry "$2")
  xdotool mousemove $((ox + ow / 2)) $((oy + 8)) click 1
  sleep 0.3
  above_in_stacking "$wid" "$owner" || fail "window $wid went below its owner $owner after a click on the owner"
}

# above_in_stacking A B: A comes after B in the manager's bottom-to-top list.
above_in_stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ' ' | cut -d'#' -f2 | tr ',' '\n' |
    awk -v a="$1" -v b="$2" '$0 == a {pa = NR} $0 == b {pb = NR} END {exit !(pa && pb && pa > pb)}'
}

# own_server ARGS...: an Xvfb of the test's own with these arguments, which
# becomes $DISPLAY until the test ends or the next own_server. It picks a
# free display number itself (-displayfd), so tests run side by side, each
# on a screen and pointer of its own. The server and its window manager end
# with the test's shell even when ctest kills it outright and no trap runs;
# the monitor on it then ends as it loses its display.
stop_server() {
  # A wait for one that a signal ended fails: it must not end the cleanup.
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true; fi
  wm_pid=""
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
  return 0
}
own_server() {
  command -v Xvfb >/dev/null || { echo "no Xvfb: not run"; exit 77; }
  stop_server
  : >"$work/dpy"
  exec 3>"$work/dpy"
  setpriv --pdeathsig KILL Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 2>/dev/null &
  server_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/dpy" ] && break; sleep 0.05; done
  [ -s "$work/dpy" ] || fail "Xvfb $* did not start"
  export DISPLAY=:$(cat "$work/dpy")
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "Xvfb $* does not answer on $DISPLAY"
}

# settle WID X Y W H: waits until the window is at X Y, W x H.
settle() {
  local wid=$1 want="$2 $3 $4 $5"
  for _ in $(seq 30); do
    [ "$(geometry "$wid")" = "$want" ] && return 0
    sleep 0.1
  done
  fail "window at $(geometry "$wid"), expected $want"
}

# store KEY WORD...: the profile's KEY holds these 32-bit words.
store() {
  local key=$1
  shift
  "$INI_TOOL" set "$work/lodestat.ini" lodestat "$key" "$(hex32 "$@")" >/dev/null
}

# store_history SAMPLE: a whole stored history whose sample at position k
# is the awk expression SAMPLE of k (65536 is full load), the newest at
# position 0.
store_history() {
  store "num cpu data" 0
  "$INI_TOOL" set "$work/lodestat.ini" lodestat "cpu data" "$(awk "BEGIN {
    for (k = 0; k < 1280; k++) {
      v = int($1)
      printf \"%02x%02x%02x%02x\", v % 256, int(v / 256) % 256, int(v / 65536) % 256, int(v / 16777216) % 256
    }
  }")" >/dev/null
}

# start_with_disk_pane SIZE OPTION...: after a first run, a start with the
# disk pane SIZE/65536 of the client and these "disk display options"; the
# frame's window is then in $frame.
start_with_disk_pane() {
  first_run
  store "size percent" "$1"
  shift
  store "disk display options" "$@"
  start
  frame=$(wait_window Lodestat)
}

# start_frame_at X Y W H: after a first run, a start whose profile puts the
# frame W x H at X Y on the screen (top-left origin); its window is then in
# $frame, settled there.
frame=""
start_frame_at() {
  local x=$1 y=$2 w=$3 h=$4 rows
  rows=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')
  first_run
  # fl, cy, cx, y, x (bottom-left origin), then four words the shutdown rewrites.
  "$INI_TOOL" set "$work/lodestat.ini" lodestat "frame position" \
    "$(hex32 0 "$h" "$w" $((rows - y - h)) "$x" 0 0 0 0)" >/dev/null
  start
  frame=$(wait_window Lodestat)
  settle "$frame" "$x" "$y" "$w" "$h"
}

# open_disk_display: Settings, Disk Display of $frame's menu; the dialog's id
# in $dlg, its top-left corner in $dx $dy.
open_disk_display() {
  press "$frame" alt+s k
  dlg=$(wait_window "Disk Display Settings")
  sleep 1
  read -r dx dy _ _ < <(geometry "$dlg")
}

# open_processor_settings: moves the frame ($frame) to 760 100, out of the
# dialog's way, and opens Settings > CPU Settings. The dialog's window is
# then in $dlg, its top-left corner in $dx $dy, and at[NAME] holds the
# centres of its controls from that corner, with the system font.
declare -A at=()
open_processor_settings() {
  at=([recal_startup]="28 45" [recal_now]="28 64" [reset_startup]="28 82" [reset_now]="28 100"
    [restore]="28 120" [load_source]="28 143" [ok]="68 196" [cancel]="128 196" [save]="212 196")
  xdotool windowmove "$frame" 760 100
  for _ in $(seq 20); do
    [ "$(geometry "$frame" | cut -d' ' -f1,2)" = "760 100" ] && break
    sleep 0.1
  done
  press "$frame" alt+s p
  dlg=$(wait_window "Processor Settings")
  sleep 1
  read -r dx dy _ _ < <(geometry "$dlg")
}
# click NAME: a click on the dialog's control at[NAME].
click() { set -- ${at[$1]}; xdotool mousemove $((dx + $1)) $((dy + $2)) click 1; }
# dark NAME: dark pels in the 15 x 16 box around the check box at[NAME].
dark() {
  set -- ${at[$1]}
  import -window root -crop "15x16+$((dx + $1 - 7))+$((dy + $2 - 8))" -depth 8 txt:- 2>/dev/null |
    awk -F'[(,)]' 'NR > 1 && $3 < 100 {n++} END {print n + 0}'
}

# expect_pulldown_on FRAME: Settings opens its pull-down just below the
# frame's menu bar, inside the frame.
expect_pulldown_on() {
  local fx fy px py id menu=""
  read -r fx fy _ _ < <(geometry "$1")
  press "$1" alt+s
  for _ in $(seq 30); do
    for id in $(xdotool search --onlyvisible --classname '^lodestat$' 2>/dev/null); do
      [ "$id" != "$1" ] && [ -z "$(xdotool getwindowname "$id")" ] && menu=$id
    done
    [ -n "$menu" ] && break
    sleep 0.1
  done
  [ -n "$menu" ] || fail "Settings opened no pull-down"
  read -r px py _ _ < <(geometry "$menu")
  [ $((px - fx)) -ge 0 ] && [ $((px - fx)) -le 20 ] && [ $((py - fy)) -ge 20 ] && [ $((py - fy)) -le 80 ] ||
    fail "the pull-down opened at $px $py, the frame is at $fx $fy"
  xdotool key Escape
  sleep 0.2
}

# own_window_manager: with LODESTAT_E2E_WM=openbox (./test's second pass),
# an openbox of the test's own on its display, ready once it says it manages.
own_window_manager() {
  case ${LODESTAT_E2E_WM:-} in
    "") return 0 ;;
    openbox) ;;
    *) fail "LODESTAT_E2E_WM=$LODESTAT_E2E_WM: only openbox is known" ;;
  esac
  command -v openbox >/dev/null || fail "LODESTAT_E2E_WM=openbox but no openbox"
  # Openbox names its check window before its start is over; a window mapped
  # in between was seen never to be managed. It runs the --startup command
  # once started: the wait is for both.
  rm -f "$work/wm-started"
  setpriv --pdeathsig KILL openbox --sm-disable --startup "touch $work/wm-started" >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 200); do
    [ -e "$work/wm-started" ] && window_manager && return 0
    sleep 0.05
  done
  fail "openbox did not take $DISPLAY"
}

# Every test has a display of its own, sized as a common desktop, unless it
# says before sourcing this file (E2E_OWN_DISPLAY=1) that it starts its own
# or needs none.
if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
  own_server -screen 0 1280x1024x24
  own_window_manager
fi
