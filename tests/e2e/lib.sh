# shellcheck shell=bash
# Helpers for the end-to-end tests. A test sources this file, calls start_desktop, and drives the
# built program on its own virtual X desktop. Everything a test starts is ended when it exits,
# whatever way it exits. See README.md in this folder.
#
#   tests/e2e/test_x.sh [BUILD_DIR]     runs one test (BUILD_DIR defaults to the repository's build/)
#   tests/e2e/run-all.sh BUILD_DIR      runs them all

set -Eeuo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_REPO=$(cd "$E2E_DIR/../.." && pwd)
E2E_TEST_NAME=$(basename "$0" .sh)

if [[ -z "${E2E_BUILD_DIR:-}" ]]; then
  E2E_BUILD_DIR=${1:-$E2E_REPO/build}
fi
E2E_BUILD_DIR=$(cd "$E2E_BUILD_DIR" && pwd)
E2E_RESULTS=${E2E_RESULTS:-$E2E_BUILD_DIR/e2e-results}
# Screenshots and logs of this test, kept for people to look at after the run.
# If the same test is running elsewhere against this build, its folder is left alone.
TEST_RESULTS=$E2E_RESULTS/$E2E_TEST_NAME
if [[ -f "$TEST_RESULTS/.owner" ]] && kill -0 "$(cat "$TEST_RESULTS/.owner")" 2>/dev/null; then
  TEST_RESULTS=$E2E_RESULTS/$E2E_TEST_NAME.$$
fi
rm -rf "$TEST_RESULTS"
mkdir -p "$TEST_RESULTS"
echo $$ >"$TEST_RESULTS/.owner"

APP_BIN=$E2E_BUILD_DIR/Orvalentique.app/Contents/MacOS/orvalentique
CONVERT=/usr/bin/convert # /usr/local/bin/convert may be something else

# Scratch space of this test: the config folder the program reads and writes, its runtime and
# cache folders, raw screenshots.
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$E2E_TEST_NAME.XXXXXX")
export XDG_CONFIG_HOME=$E2E_TMP/config
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
export XDG_CACHE_HOME=$E2E_TMP/cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$E2E_TMP/raw"
chmod 700 "$XDG_RUNTIME_DIR"
PREF_FILE=$XDG_CONFIG_HOME/OrvalentiquePref

# Core files of a crashing program would land in the working tree; the exit status tells enough.
ulimit -c 0 2>/dev/null || true

DESKTOP_WIDTH=0
DESKTOP_HEIGHT=0
APP_PID=
APP_STATUS=
APP_STDOUT=
APP_STDERR=
_E2E_LAUNCHES=0
_E2E_XVFB_PID=
_E2E_PIDS=()        # helpers started by the test (compositor, tray host, probes), ended in reverse
_E2E_CLEANUPS=()    # extra commands registered with on_cleanup
_E2E_CASE=

# ---------------------------------------------------------------------------------------------
# Failures and assertions. Each assertion ends the test at the first failure with a message that
# names the case (see begin_case) and what was expected.

fail() {
  echo "FAIL${_E2E_CASE:+ [$_E2E_CASE]}: $*" >&2
  : >"$E2E_TMP/failed" # so that a fail inside $(...) is not reported again by the ERR trap
  # The screen as it was, for whoever reads the failure (a failure on a busy machine may not come
  # back when the test runs again).
  if [[ -n "${_E2E_FRAMEBUFFER:-}" && ! -e "$TEST_RESULTS/at-failure.png" ]]; then
    "$CONVERT" "xwd:$_E2E_FRAMEBUFFER" "png:$TEST_RESULTS/at-failure.png" 2>/dev/null || true
  fi
  exit 1
}

note() { echo "  $*"; }

# begin_case LABEL — names the group of checks that follows, in messages and in the log.
begin_case() {
  _E2E_CASE=$1
  echo "-- $1"
}

_e2e_on_error() {
  local status=$1 line=$2 command=$3
  ((BASH_SUBSHELL == 0)) || return 0
  [[ -e "$E2E_TMP/failed" ]] && return 0
  echo "FAIL${_E2E_CASE:+ [$_E2E_CASE]}: command failed with status $status at $E2E_TEST_NAME.sh:$line: $command" >&2
}
trap '_e2e_on_error $? $LINENO "$BASH_COMMAND"' ERR

assert_eq() { # assert_eq EXPECTED ACTUAL MESSAGE
  [[ "$1" == "$2" ]] || fail "$3: expected '$1', got '$2'"
}

assert_ne() { # assert_ne UNEXPECTED ACTUAL MESSAGE
  [[ "$1" != "$2" ]] || fail "$3: got '$2'"
}

assert_true() { # assert_true MESSAGE COMMAND... — the command must succeed
  local message=$1
  shift
  "$@" || fail "$message (failed: $*)"
}

assert_false() { # assert_false MESSAGE COMMAND... — the command must fail
  local message=$1
  shift
  ! "$@" || fail "$message (succeeded: $*)"
}

assert_file_exists() { [[ -e "$1" ]] || fail "${2:-expected file} $1 does not exist"; }
assert_no_file() { [[ ! -e "$1" ]] || fail "${2:-unexpected file} $1 exists"; }

# ---------------------------------------------------------------------------------------------
# Waiting.

now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

# A wait's timeout in the tests is what a quiet machine needs, with room to spare. On a busy one (a
# build beside the tests, CI) the program and the desktop's helpers get a share of the processors
# only: the program, which shows its guide within a second of its start on a quiet machine, took up
# to five on one with a busy process per core and builds beside it. Every wait therefore allows five
# times its timeout. A timeout only ends a wait that has failed already, so a longer one
# checks the same thing; a check of how soon something happens measures the time (now_ms).
_E2E_WAIT_FACTOR=5

# wait_allowed_s TIMEOUT — the seconds a wait with this timeout allows, for messages.
wait_allowed_s() { echo $(((${1%.*} * 1000 + 10#$(_e2e_fraction_ms "$1")) * _E2E_WAIT_FACTOR / 1000)); }

_e2e_deadline() { # TIMEOUT — the now_ms at which a wait with this timeout gives up
  echo $(($(now_ms) + (${1%.*} * 1000 + 10#$(_e2e_fraction_ms "$1")) * _E2E_WAIT_FACTOR))
}

# wait_until COMMAND... TIMEOUT_SECONDS — polls every 0.1 s until the command succeeds; fails
# (returns 1) after the timeout (times five, see above). One word is run through eval, so 'a && b'
# works as a string. Use as: wait_until app_running 5 || fail "..."
wait_until() {
  (($# >= 2)) || fail "wait_until needs a command and a timeout"
  local timeout=${!#}
  local -a command=("${@:1:$#-1}")
  local deadline
  deadline=$(_e2e_deadline "$timeout")
  while :; do
    if ((${#command[@]} == 1)); then
      eval "${command[0]}" && return 0
    else
      "${command[@]}" && return 0
    fi
    (($(now_ms) >= deadline)) && return 1
    sleep 0.1
  done
}

_e2e_fraction_ms() { # the milliseconds of a decimal number of seconds: 1.25 -> 250
  local value=$1
  if [[ "$value" == *.* ]]; then
    local fraction=${value#*.}000
    echo "${fraction:0:3}"
  else
    echo 0
  fi
}

# ---------------------------------------------------------------------------------------------
# The virtual desktop.

# start_desktop [WIDTHxHEIGHT] [--no-tray] [--no-compositor] [--wm[=openbox|xfwm4|icewm]]
# Starts Xvfb (24-bit) on a free display in :90..:189, xcompmgr so that per-pixel transparency is
# real, a window manager when asked (openbox by default, in its default configuration), and trayer
# as the tray host, each waited for; exports DISPLAY. With the compositor the bare desktop reads as
# grey 128 128 128 (DESKTOP_GREY). Default size 1280x800.
DESKTOP_GREY="128 128 128"
start_desktop() {
  local size=1280x800 tray=1 compositor=1 wm= arg
  for arg in "$@"; do
    case $arg in
      --no-tray) tray=0 ;;
      --no-compositor) compositor=0 ;;
      --wm) wm=openbox ;;
      --wm=openbox | --wm=xfwm4 | --wm=icewm) wm=${arg#--wm=} ;;
      *x*) size=$arg ;;
      *) fail "start_desktop: unknown argument $arg" ;;
    esac
  done
  DESKTOP_WIDTH=${size%x*}
  DESKTOP_HEIGHT=${size#*x}

  _e2e_start_xvfb "$size"
  local what="desktop $DISPLAY $size"
  if ((compositor)); then
    _e2e_start_compositor
    what+=", compositor"
  fi
  if [[ -n "$wm" ]]; then
    _e2e_start_wm "$wm"
    what+=", $wm"
  fi
  if ((tray)); then
    _e2e_start_tray
    what+=", tray host"
  fi
  note "$what"
}

_e2e_start_xvfb() {
  _e2e_new_xvfb "$1" "$E2E_TMP/fb" "$TEST_RESULTS/xvfb.log" _E2E_XVFB_PID
  export DISPLAY=$_E2E_NEW_DISPLAY
  _E2E_FRAMEBUFFER=$E2E_TMP/fb/Xvfb_screen0
}

# _e2e_new_xvfb SIZE FBDIR LOG PID_VARIABLE — an Xvfb on a free display; sets _E2E_NEW_DISPLAY
# (":N") and the named variable to its process id, as soon as it runs, so that it is ended however
# the test ends.
_e2e_new_xvfb() {
  local size=$1 fbdir=$2 log=$3 pid_variable=$4 attempt display ready pid
  # Other runs may take displays at the same moment: the server reports its number on -displayfd
  # only once it listens, so a number we lost to someone else is never mistaken for ours. The range
  # is wide enough for several runs of the suite beside each other, each with a second display.
  for attempt in 1 2 3 4 5 6; do
    for display in $(seq 90 189); do
      _e2e_display_taken "$display" && continue
      ready=$E2E_TMP/xvfb-ready
      : >"$ready"
      rm -rf "$fbdir"
      mkdir -p "$fbdir"
      Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp -noreset -dpi 96 -nocursor \
        -fbdir "$fbdir" -displayfd 3 3>"$ready" </dev/null >>"$log" 2>&1 &
      pid=$!
      printf -v "$pid_variable" '%s' "$pid"
      if wait_until "[[ -s '$ready' ]] || ! _e2e_alive $pid" 10 &&
        [[ -s "$ready" ]] && [[ "$(tr -d '\n' <"$ready")" == "$display" ]]; then
        _E2E_NEW_DISPLAY=:$display
        return 0
      fi
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      printf -v "$pid_variable" '%s' ""
    done
    sleep 1
  done
  fail "no free X display in :90..:189 for Xvfb (see $log)"
}

# start_second_display [WIDTHxHEIGHT] — a second bare X display (Xvfb, nothing else on it) beside
# the test's desktop, as a second session of the same user would have; sets SECOND_DISPLAY (":N").
# It is ended by on_cleanup, after whatever was registered after it. Default size 1024x768.
SECOND_DISPLAY=
_E2E_SECOND_XVFB_PID=
start_second_display() {
  [[ -z "$SECOND_DISPLAY" ]] || fail "start_second_display: there is one already"
  on_cleanup '[[ -n "$_E2E_SECOND_XVFB_PID" ]] && _e2e_end_process "$_E2E_SECOND_XVFB_PID"'
  _e2e_new_xvfb "${1:-1024x768}" "$E2E_TMP/fb-second" "$TEST_RESULTS/xvfb-second.log" _E2E_SECOND_XVFB_PID
  SECOND_DISPLAY=$_E2E_NEW_DISPLAY
}

_e2e_display_taken() { # a lock whose server still runs (Xvfb clears a stale one itself)
  local lock=/tmp/.X$1-lock pid
  [[ -e "$lock" ]] || return 1
  pid=$(tr -dc '0-9' <"$lock" 2>/dev/null) || return 0
  [[ -z "$pid" ]] || kill -0 "$pid" 2>/dev/null
}

_e2e_start_compositor() {
  spawn xcompmgr xcompmgr -n
  COMPOSITOR_PID=$SPAWNED_PID
  wait_until "xdotool search --name '^xcompmgr\$' >/dev/null 2>&1" 5 ||
    fail "xcompmgr did not take over compositing on $DISPLAY"
  # The compositor paints the desktop on the first damage only; a window mapped for a moment
  # makes it paint, so the desktop reads the same before the program shows anything.
  local flash_log=$E2E_TMP/flash.log
  xev -geometry 1x1+0+0 -name e2e-flash </dev/null >"$flash_log" 2>&1 &
  local flash=$!
  wait_until "grep -q MapNotify '$flash_log' 2>/dev/null" 5 || true
  kill "$flash" 2>/dev/null || true
  wait "$flash" 2>/dev/null || true
  wait_until "[[ \"\$(_e2e_live_pixel $((DESKTOP_WIDTH - 1)) $((DESKTOP_HEIGHT - 1)))\" == '$DESKTOP_GREY' ]]" 5 ||
    fail "the compositor does not paint the desktop on $DISPLAY"
}

# The window manager is ready once it names itself on the root window (_NET_SUPPORTING_WM_CHECK).
WM_PID=
_e2e_start_wm() {
  case $1 in
    openbox) spawn openbox openbox --sm-disable ;;
    xfwm4)
      # xfwm4 reads its settings over D-Bus: a session bus of the test's own, ended with it, and
      # no accessibility bus, which would outlive the test. It composites by itself unless told
      # not to; xcompmgr already does.
      spawn session-bus dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/bus"
      wait_until "[[ -S '$E2E_TMP/bus' ]]" 5 || fail "the session bus for xfwm4 did not start"
      DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/bus NO_AT_BRIDGE=1 GTK_A11Y=none \
        spawn xfwm4 xfwm4 --compositor=off --sm-client-disable
      ;;
    # Its frames are override-redirect and hold their client two windows down; its menus and
    # taskbar are override-redirect windows of its own.
    icewm) ICEWM_PRIVCFG=$(icewm_preferences) spawn icewm icewm ;;
  esac
  WM_PID=$SPAWNED_PID
  wait_until "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" 10 ||
    fail "$1 did not take over window management on $DISPLAY"
}

# icewm_preferences — prints a folder for icewm's ICEWM_PRIVCFG with the test desktop's
# preferences. The taskbar's tray is left out, so that the program's icon docks in the test's tray
# host, and so is whatever on the taskbar changes by itself (the clock, the monitors, a task's
# button blinking for attention): on a busy machine they keep the screen from ever standing still.
icewm_preferences() {
  mkdir -p "$E2E_TMP/icewm"
  printf '%s\n' TaskBarEnableSystemTray=0 TaskBarShowClock=0 TaskBarShowCPUStatus=0 TaskBarShowNetStatus=0 \
    TaskBarShowMEMStatus=0 TaskBarShowAPMStatus=0 TaskBarShowAPMAuto=0 TaskBarShowMailboxStatus=0 \
    FocusRequestFlashInterval=0 >"$E2E_TMP/icewm/preferences"
  echo "$E2E_TMP/icewm"
}

_e2e_start_tray() {
  spawn trayer trayer --edge top --align right --widthtype request --height 24 \
    --transparent false --SetDockType true --SetPartialStrut true --expand true
  TRAY_PID=$SPAWNED_PID
  wait_until "xdotool search --onlyvisible --classname '^panel\$' >/dev/null 2>&1" 5 ||
    fail "trayer did not show its panel on $DISPLAY"
}

# start_tray — starts the tray host now (after start_desktop --no-tray or stop_tray), as a panel
# that comes up after the program at log-in; waits for its panel.
start_tray() {
  [[ -z "$TRAY_PID" ]] || fail "start_tray: the tray host is already running"
  _e2e_start_tray
}

# stop_tray — takes the tray host away (as when a desktop has no tray) and waits until it is gone.
TRAY_PID=
stop_tray() {
  [[ -n "$TRAY_PID" ]] || fail "stop_tray: no tray host was started"
  _e2e_end_process "$TRAY_PID"
  TRAY_PID=
  wait_until "[[ -z \"\$(xdotool search --onlyvisible --classname '^panel\$' 2>/dev/null)\" ]]" 5 ||
    fail "the tray host's panel did not go"
}

# spawn NAME COMMAND... — starts a helper in the background with its output in
# TEST_RESULTS/NAME.log; it is ended when the test exits. Sets SPAWNED_PID.
SPAWNED_PID=
spawn() {
  local name=$1
  shift
  "$@" </dev/null >"$TEST_RESULTS/$name.log" 2>&1 &
  SPAWNED_PID=$!
  _E2E_PIDS+=("$SPAWNED_PID")
}

# end_process PID — ends a process the test started (SIGTERM, then SIGKILL after 3 s) and reaps it;
end_process() { _e2e_end_process "$1"; }

# on_cleanup COMMAND — a command (one string, eval'd) to run when the test exits, before the
# desktop goes away. Do not set your own EXIT trap.
on_cleanup() { _E2E_CLEANUPS+=("$1"); }

_e2e_end_process() { # pid: TERM, then KILL if it lingers
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 30); do
    _e2e_alive "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

_e2e_alive() { # alive and not a zombie
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ -n "$state" && "$state" != Z && "$state" != X ]]
}

_e2e_cleanup() {
  local status=$? i
  trap - ERR
  set +e
  for ((i = ${#_E2E_CLEANUPS[@]} - 1; i >= 0; i--)); do eval "${_E2E_CLEANUPS[i]}"; done
  [[ -n "$APP_PID" ]] && _e2e_end_process "$APP_PID"
  for ((i = ${#_E2E_PIDS[@]} - 1; i >= 0; i--)); do _e2e_end_process "${_E2E_PIDS[i]}"; done
  [[ -n "$_E2E_XVFB_PID" ]] && _e2e_end_process "$_E2E_XVFB_PID"
  rm -rf "$E2E_TMP"
  rm -f "$TEST_RESULTS/.owner"
  exit "$status"
}
trap _e2e_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---------------------------------------------------------------------------------------------
# The program.

# launch_app [VAR=VALUE...] [-- ARGUMENT...] — starts the built program on the desktop with this
# test's config folder, in the background, with the arguments after "--"; stdout and stderr go to
# TEST_RESULTS/app-N.out / app-N.err (APP_STDOUT, APP_STDERR). Sets APP_PID. Returns at once: wait
# for what it should show. It starts as on an X11 session whatever session runs the tests;
# VAR=VALUE can say otherwise.
launch_app() {
  local -a variables=()
  while (($#)) && [[ "$1" != -- ]]; do
    variables+=("$1")
    shift
  done
  (($#)) && shift
  [[ -x "$APP_BIN" ]] || fail "no program at $APP_BIN (build first)"
  [[ -z "$APP_PID" ]] || ! app_running || fail "launch_app: the program is still running (stop_app first)"
  _E2E_LAUNCHES=$((_E2E_LAUNCHES + 1))
  APP_STDOUT=$TEST_RESULTS/app-$_E2E_LAUNCHES.out
  APP_STDERR=$TEST_RESULTS/app-$_E2E_LAUNCHES.err
  APP_STATUS=
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u SESSION_MANAGER "${variables[@]}" "$APP_BIN" "$@" \
    </dev/null >"$APP_STDOUT" 2>"$APP_STDERR" &
  APP_PID=$!
}

# app_running — true while the program launched last is alive.
app_running() { [[ -n "$APP_PID" ]] && _e2e_alive "$APP_PID"; }
# app_exited — true once it has ended (then wait_app_exit 0 collects its status).
app_exited() { ! app_running; }

# wait_app_exit TIMEOUT — waits for the program to end by itself and sets APP_STATUS (128 + n
# when signal n ended it). Returns 1 if it is still running after the timeout.
wait_app_exit() {
  wait_until '! app_running' "${1:-5}" || return 1
  _e2e_reap
}

_e2e_reap() {
  local status=0
  wait "$APP_PID" 2>/dev/null || status=$?
  APP_STATUS=$status
  APP_PID=
}

# stop_app [SIGNAL] — ends the program (SIGTERM by default) and sets APP_STATUS; kills it if it
# has not ended within 5 s, and then fails.
stop_app() {
  local signal=${1:-TERM}
  [[ -n "$APP_PID" ]] || fail "stop_app: no program was launched"
  kill "-$signal" "$APP_PID" 2>/dev/null || true
  if ! wait_app_exit 5; then
    kill -KILL "$APP_PID" 2>/dev/null || true
    _e2e_reap
    fail "the program did not end within $(wait_allowed_s 5) s of SIG$signal"
  fi
}

# assert_app_running [MESSAGE] — the program has not exited (shows its stderr if it has).
assert_app_running() {
  app_running && return 0
  local pid=$APP_PID
  [[ -n "$pid" ]] && _e2e_reap
  fail "${1:-the program exited} (status ${APP_STATUS:-?}); stderr: $(_e2e_head "$APP_STDERR")"
}

# assert_exit_status EXPECTED — after wait_app_exit/stop_app.
assert_exit_status() {
  [[ "$APP_STATUS" == "$1" ]] ||
    fail "the program exited with status ${APP_STATUS:-none}, expected $1; stderr: $(_e2e_head "$APP_STDERR")"
}

# assert_not_signalled — the program ended by exiting or by our SIGTERM (143), not by a crash
# or an abort.
assert_not_signalled() {
  [[ -n "$APP_STATUS" ]] || fail "assert_not_signalled: the program has not ended"
  if ((APP_STATUS > 128 && APP_STATUS != 143)); then
    fail "the program was ended by signal $((APP_STATUS - 128)) ($(kill -l $((APP_STATUS - 128)) 2>/dev/null)); stderr: $(_e2e_head "$APP_STDERR")"
  fi
}

_e2e_head() { [[ -f "$1" ]] && head -c 600 "$1" | tr '\n' '|'; }

# ---------------------------------------------------------------------------------------------
# The preferences file.

_e2e_pref_names=(ShadeColor ShadeReadingHeight UnderlineColor UnderlineType RectangleColor
  RectangleReadingHeight RectangleType TransparentValue SelectScreen)

_e2e_hex16() { printf '\\x%02x\\x%02x' $((($1 >> 8) & 255)) $(($1 & 255)); }
_e2e_hex32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((($1 >> 24) & 255)) $((($1 >> 16) & 255)) $((($1 >> 8) & 255)) $(($1 & 255)); }

# write_pref [--no-trailer] KIND [ShadeColor ShadeReadingHeight UnderlineColor UnderlineType
#            RectangleColor RectangleReadingHeight RectangleType TransparentValue SelectScreen]
# Writes PREF_FILE as the program does: the kind, the nine 16-bit fields, then the "OVC1" trailer
# with the three full colours. Colours are 0xRRGGBB; omitted fields take 0, 32, 0, 0, 0, 32, 0,
# 100, 0. KIND may be empty ('').
write_pref() {
  local trailer=1
  if [[ "${1:-}" == --no-trailer ]]; then
    trailer=0
    shift
  fi
  (($# >= 1 && $# <= 10)) || fail "write_pref KIND [nine fields]"
  local kind=$1
  shift
  local -a fields=(0 32 0 0 0 32 0 100 0)
  local i
  for ((i = 0; i < $#; i++)); do
    local value=${*:i+1:1}
    fields[i]=$((value))
  done
  local bytes
  bytes=$(printf '\\x%02x' ${#kind})
  for ((i = 0; i < ${#kind}; i++)); do bytes+=$(printf '\\x%02x' "'${kind:i:1}"); done
  for i in "${fields[@]}"; do bytes+=$(_e2e_hex16 "$i"); done
  if ((trailer)); then
    bytes+='\x4f\x56\x43\x31' # OVC1
    for i in 0 2 4; do bytes+=$(_e2e_hex32 "${fields[i]}"); done
  fi
  printf '%b' "$bytes" >"$PREF_FILE"
}

# write_pref_raw HEX — writes PREF_FILE from hex digits (spaces allowed): write_pref_raw "05 53 68 ..."
write_pref_raw() {
  local hex=${1//[[:space:]]/} bytes= i
  ((${#hex} % 2 == 0)) || fail "write_pref_raw: odd number of hex digits"
  for ((i = 0; i < ${#hex}; i += 2)); do bytes+="\\x${hex:i:2}"; done
  printf '%b' "$bytes" >"$PREF_FILE"
}

# pref_hex — the file's bytes as lowercase hex without spaces (empty if there is no file).
pref_hex() {
  [[ -f "$PREF_FILE" ]] || return 0
  od -An -tx1 -v "$PREF_FILE" | tr -d ' \n'
}

_e2e_pref_bytes() { # fills _E2E_BYTES with the file's bytes as numbers
  _E2E_BYTES=()
  [[ -f "$PREF_FILE" ]] || return 1
  read -r -a _E2E_BYTES <<<"$(od -An -tu1 -v "$PREF_FILE" | tr '\n' ' ')"
  ((${#_E2E_BYTES[@]} > 0))
}

# read_pref_kind — the stored guide kind ("Shade", ...); fails if there is no file.
read_pref_kind() {
  _e2e_pref_bytes || return 1
  local length=${_E2E_BYTES[0]} kind= i
  for ((i = 1; i <= length && i < ${#_E2E_BYTES[@]}; i++)); do
    kind+=$(printf "\\x$(printf %02x "${_E2E_BYTES[i]}")")
  done
  printf '%s\n' "$kind"
}

# read_pref_field NAME — one of the nine fields as a signed number: read_pref_field ShadeReadingHeight
read_pref_field() {
  local index=-1 i
  for i in "${!_e2e_pref_names[@]}"; do [[ "${_e2e_pref_names[i]}" == "$1" ]] && index=$i; done
  ((index >= 0)) || fail "read_pref_field: no field $1"
  _e2e_pref_bytes || return 1
  local at=$((1 + _E2E_BYTES[0] + 2 * index))
  ((at + 1 < ${#_E2E_BYTES[@]})) || return 1
  local value=$((_E2E_BYTES[at] << 8 | _E2E_BYTES[at + 1]))
  ((value >= 32768)) && value=$((value - 65536))
  echo "$value"
}

# read_pref_colour Shade|Underline|Rectangle — the full colour from the trailer, as 0xRRGGBB;
# fails if the file has no trailer.
read_pref_colour() {
  local index
  case $1 in Shade) index=0 ;; Underline) index=1 ;; Rectangle) index=2 ;; *) fail "read_pref_colour: no colour $1" ;; esac
  _e2e_pref_bytes || return 1
  local at=$((1 + _E2E_BYTES[0] + 18))
  ((at + 16 <= ${#_E2E_BYTES[@]})) || return 1
  [[ "${_E2E_BYTES[*]:at:4}" == "79 86 67 49" ]] || return 1 # "OVC1"
  at=$((at + 4 + 4 * index))
  printf '0x%06x\n' $((_E2E_BYTES[at] << 24 | _E2E_BYTES[at + 1] << 16 | _E2E_BYTES[at + 2] << 8 | _E2E_BYTES[at + 3]))
}

# ---------------------------------------------------------------------------------------------
# Screenshots and pixels. Colours are "R G B" strings of decimal bytes.

# Screens are read from Xvfb's framebuffer file, not with GetImage (xwd -root, import): under a
# compositor GetImage draws translucent windows as if they were opaque, so it shows neither the
# blending nor what lies beneath, while the framebuffer holds what the compositor painted.
_E2E_FRAMEBUFFER=

# screenshot NAME — the screen as shown into TEST_RESULTS/NAME.png; prints that path.
screenshot() {
  local name=${1%.png} file
  [[ -n "$_E2E_FRAMEBUFFER" ]] || fail "screenshot: no desktop (start_desktop first)"
  file=$TEST_RESULTS/$name.png
  "$CONVERT" "xwd:$_E2E_FRAMEBUFFER" -write "png:$file" -depth 8 "rgb:$E2E_TMP/raw/$name.rgb"
  echo "$file"
}

# pixel_at FILE X Y — prints "R G B" of a screenshot's pixel (FILE as printed by screenshot, or
# any image file).
pixel_at() {
  local file=$1 x=$2 y=$3 raw width
  raw=$E2E_TMP/raw/$(basename "${file%.png}").rgb
  if [[ "$file" == "$TEST_RESULTS/"* && -f "$raw" ]]; then
    width=$DESKTOP_WIDTH
    echo $(od -An -tu1 -j $(((y * width + x) * 3)) -N3 "$raw")
  else
    "$CONVERT" "$file" -crop "1x1+$x+$y" +repage -depth 8 rgb:- | od -An -tu1 | xargs
  fi
}

# live_pixel X Y — "R G B" of the screen now, without keeping a file (for wait_until).
live_pixel() { _e2e_live_pixel "$@"; }
_e2e_live_pixel() {
  "$CONVERT" "xwd:$_E2E_FRAMEBUFFER" -crop "1x1+$1+$2" +repage -depth 8 rgb:- | od -An -tu1 | xargs
}

# colour_near "R G B" "R G B" [TOLERANCE] — true when each channel differs by at most TOLERANCE (default 8).
colour_near() {
  local -a a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  local tolerance=${3:-8} i d
  ((${#a[@]} == 3 && ${#b[@]} == 3)) || return 1
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    ((d < 0)) && d=$((-d))
    ((d <= tolerance)) || return 1
  done
}

# assert_pixel FILE X Y "R G B" [TOLERANCE] [MESSAGE]
assert_pixel() {
  local actual
  actual=$(pixel_at "$1" "$2" "$3")
  colour_near "$4" "$actual" "${5:-8}" ||
    fail "${6:-pixel} at $2,$3 of $(basename "$1"): expected $4 (±${5:-8}), got $actual"
}

# assert_pixel_not FILE X Y "R G B" [TOLERANCE] [MESSAGE]
assert_pixel_not() {
  local actual
  actual=$(pixel_at "$1" "$2" "$3")
  ! colour_near "$4" "$actual" "${5:-8}" ||
    fail "${6:-pixel} at $2,$3 of $(basename "$1"): expected anything but $4 (±${5:-8}), got $actual"
}

# count_pixels FILE X Y W H "R G B" [TOLERANCE] — how many pixels of the rectangle match.
count_pixels() {
  local file=$1 x=$2 y=$3 w=$4 h=$5 tolerance=${7:-8}
  local -a c
  read -r -a c <<<"$6"
  "$CONVERT" "$file" -crop "${w}x${h}+$x+$y" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
    awk -v r="${c[0]}" -v g="${c[1]}" -v b="${c[2]}" -v t="$tolerance" '
      function abs(v) { return v < 0 ? -v : v }
      abs($1 - r) <= t && abs($2 - g) <= t && abs($3 - b) <= t { n++ }
      END { print n + 0 }'
}

# wait_for_pixel NAME X Y "R G B" [TOLERANCE] [TIMEOUT] — takes screenshots until the pixel
# matches (the guide follows the pointer on a timer and the compositor repaints later); the last
# one is kept as TEST_RESULTS/NAME.png and its path printed. Fails after the timeout (default 3 s).
wait_for_pixel() {
  local name=$1 x=$2 y=$3 colour=$4 tolerance=${5:-8} timeout=${6:-3} file
  file=$TEST_RESULTS/${name%.png}.png
  if wait_until "screenshot '$name' >/dev/null && colour_near '$colour' \"\$(pixel_at '$file' $x $y)\" $tolerance" "$timeout"; then
    echo "$file"
  else
    fail "pixel at $x,$y never became $colour (±$tolerance) within $(wait_allowed_s "$timeout")s; last: $(pixel_at "$file" "$x" "$y"), see $file"
  fi
}

# wait_for_pixels NAME TIMEOUT X Y "R G B" TOLERANCE [X Y "R G B" TOLERANCE]... — takes
# screenshots until every listed pixel matches in the same one (the compositor may have repainted
# only part of a change when one pixel already matches); keeps the last as TEST_RESULTS/NAME.png
# and prints its path. Fails after the timeout, naming the pixels that did not match.
wait_for_pixels() {
  local name=$1 timeout=$2 file
  shift 2
  (($# > 0 && $# % 4 == 0)) || fail "wait_for_pixels NAME TIMEOUT X Y COLOUR TOLERANCE..."
  file=$TEST_RESULTS/${name%.png}.png
  if wait_until _e2e_shot_matches "$name" "$@" "$timeout"; then
    echo "$file"
  else
    fail "the screen never showed all of:$(_e2e_mismatches "$file" "$@") within $(wait_allowed_s "$timeout")s; see $file"
  fi
}

_e2e_shot_matches() { # NAME X Y COLOUR TOLERANCE...
  local name=$1
  shift
  screenshot "$name" >/dev/null || return 1
  [[ -z "$(_e2e_mismatches "$TEST_RESULTS/${name%.png}.png" "$@")" ]]
}

_e2e_mismatches() { # FILE X Y COLOUR TOLERANCE... — prints " X,Y: COLOUR (got ACTUAL)" for each mismatch
  local file=$1 actual
  shift
  while (($# >= 4)); do
    actual=$(pixel_at "$file" "$1" "$2")
    colour_near "$3" "$actual" "$4" || printf ' %s,%s: %s (got %s)' "$1" "$2" "$3" "$actual"
    shift 4
  done
}

# wait_screen_still [TIMEOUT] — waits until the screen has not changed for 0.3 s (a transition has
# played out, the compositor has caught up); fails after the timeout (default 5 s).
wait_screen_still() {
  local timeout=${1:-5} last= now still=0 deadline
  deadline=$(_e2e_deadline "$timeout")
  while :; do
    now=$(cksum <"$_E2E_FRAMEBUFFER")
    if [[ "$now" == "$last" ]]; then
      still=$((still + 1))
      ((still >= 3)) && return 0
    else
      still=0
      last=$now
    fi
    (($(now_ms) < deadline)) || fail "the screen was still changing after $(wait_allowed_s "$timeout")s"
    sleep 0.1
  done
}

# ---------------------------------------------------------------------------------------------
# Pointer and keyboard (xdotool key names: alt, shift, ctrl, super, Escape, Return, ...).

# move_pointer X Y. xdotool's --sync waits for a motion that never comes when the pointer is
# already there, so that case returns at once.
move_pointer() {
  [[ "$(pointer_position)" == "$1 $2" ]] && return 0
  xdotool mousemove --sync "$1" "$2"
}
pointer_position() {                                              # prints "X Y"
  local X Y
  eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=')"
  echo "$X $Y"
}
key_down() { xdotool keydown "$@"; }                              # key_down alt [shift ...]
key_up() { xdotool keyup "$@"; }                                  # key_up alt [shift ...]
press_key() { xdotool key "$@"; }                                 # press_key Escape
type_text() { xdotool type --delay 20 "$1"; }                     # type_text "hello"
click() { move_pointer "$1" "$2"; xdotool click "${3:-1}"; }      # click X Y [BUTTON]
mouse_down() { xdotool mousedown "${1:-1}"; }                     # mouse_down [BUTTON]
mouse_up() { xdotool mouseup "${1:-1}"; }                         # mouse_up [BUTTON]

# drag X1 Y1 X2 Y2 [STEPS] — press at the first point, move in steps (with a pause a guide's
# 50 ms timer can see), release at the second.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-10} i
  move_pointer "$x1" "$y1"
  mouse_down 1
  for ((i = 1; i <= steps; i++)); do
    move_pointer $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    sleep 0.06
  done
  mouse_up 1
}

# ---------------------------------------------------------------------------------------------
# Windows. Ids are decimal, as xdotool prints them; each finder prints one id a line, or nothing.

find_windows_by_name() { xdotool search --name "$1" 2>/dev/null || true; }     # REGEX
find_windows_by_class() { xdotool search --class "$1" 2>/dev/null || true; }   # REGEX
# app_windows — the program's windows that are mapped (viewable).
app_windows() {
  [[ -n "$APP_PID" ]] || return 0
  xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true
}
# xwininfo with an empty -id waits for someone to click a window: an empty id is no window.
_e2e_xwininfo() { # ID [OPTION...]
  [[ -n "$1" ]] || return 1
  xwininfo -id "$@" 2>/dev/null
}

# window_geometry ID — prints "X Y WIDTH HEIGHT" (position on the screen).
window_geometry() {
  _e2e_xwininfo "$1" | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# guide_window — the shade or underline guide: the program's shown window as wide as the screen.
guide_window() {
  local id x y w h
  for id in $(app_windows); do
    read -r x y w h <<<"$(window_geometry "$id")"
    if ((w == DESKTOP_WIDTH)); then echo "$id"; fi
  done
}

window_name() { xdotool getwindowname "$1" 2>/dev/null || true; }            # ID
window_mapped() { _e2e_xwininfo "$1" | grep -q 'Map State: IsViewable'; }

# tray_icons — the client windows docked in the tray host's panel (the icons), one id a line.
tray_icons() {
  local panel id
  panel=$(xdotool search --onlyvisible --classname '^panel$' 2>/dev/null | head -n1) || true
  [[ -n "$panel" ]] || return 0
  # Docked icons sit in sockets of the panel; only the clients' own windows carry a class.
  for id in $(_e2e_xwininfo "$panel" -tree | awk '/^ +0x[0-9a-f]+ .*\("/ { print $1 }'); do
    printf '%d\n' "$id"
  done
}

# ---------------------------------------------------------------------------------------------
# A window beneath the program that reports the presses it receives (xev).

# start_click_probe X Y WIDTH HEIGHT [NAME] — maps a white xev window there; PROBE_LOG is its log.
PROBE_LOG=
start_click_probe() {
  local name=${5:-probe}
  spawn "$name" xev -geometry "$3x$4+$1+$2" -name "e2e-$name" -event button -event structure
  PROBE_LOG=$TEST_RESULTS/$name.log
  wait_until "grep -q MapNotify '$PROBE_LOG' 2>/dev/null" 5 || fail "the click probe window did not appear"
}

# probe_presses [LOG] — how many button presses the probe has received.
probe_presses() { grep -c '^ButtonPress event' "${1:-$PROBE_LOG}" 2>/dev/null || true; }

# start_x11_window NAME WxH+X+Y RRGGBB [--override-redirect] [--raise-when-covered]
#                  [--race ROUNDS WINDOW] — a window of another program filled with the colour: one a
# window manager manages or, with --override-redirect, a pop-up as menus, tooltips and lock screens
# are; with --raise-when-covered it raises itself whenever another window covers any of it, as
# screen lockers do; with --race it raises itself over WINDOW (decimal id) ROUNDS times while a
# window lives 0 to 3 ms each time, waits up to a second each round for WINDOW to come back above
# it, and ends with "placed N of ROUNDS". Waits until it is mapped. Its log (X11_WINDOW_LOG) has a
# line "raised" for each raise, or one a round; SPAWNED_PID ends it.
X11_WINDOW_LOG=
start_x11_window() {
  local name=$1 geometry=$2 colour=$3
  shift 3
  spawn "$name" "$E2E_BUILD_DIR/tests/e2e_x11_window" "$@" "$name" "$geometry" "$colour"
  X11_WINDOW_LOG=$TEST_RESULTS/$name.log
  wait_until "grep -q '^mapped' '$X11_WINDOW_LOG' 2>/dev/null" 5 || fail "the window $name did not appear"
}

# watch_root_reports NAME — from now on, logs the X server's reports about the root's children
# (created, mapped, restacked, ...) to NAME.log, as a client that watches the root sees them.
# Returns once the listener is heard to listen, so that a check that finds no report counts.
watch_root_reports() {
  spawn "$1" xev -root -event substructure
  root_reports_caught_up "$1"
}

# root_reports_caught_up NAME — waits until NAME.log holds every report the server made so far: a
# window made and destroyed now is reported after all of them.
root_reports_caught_up() {
  local markers=
  wait_until "markers+=\" \$(_e2e_marker)\"; _e2e_marker_reported '$1' \$markers" 10 ||
    fail "the listener of $1.log reported nothing of the windows made to prove that it listens"
}

_e2e_marker() { "$E2E_BUILD_DIR/tests/e2e_x11_window" --marker; }

_e2e_marker_reported() { # NAME ID... — whether any of the marker windows is reported destroyed
  local name=$1 id
  shift
  for id in "$@"; do
    root_reports "$name" "$id" | grep -q DestroyNotify && return 0
  done
  return 1
}

# root_reports NAME ID — the kinds of report about the window ID (decimal) in NAME.log, in order,
# one a line (CreateNotify, ConfigureNotify, MapNotify, ...).
root_reports() {
  awk -v want="$(printf '0x%x' "$2")" '
    /^[A-Z][A-Za-z]+ event, serial/ { kind = $1; next }
    kind != "" {
      for (i = 1; i < NF; i++) if ($i == "window") { id = $(i + 1); sub(",", "", id); if (id == want) print kind; break }
      kind = ""
    }' "$TEST_RESULTS/$1.log"
}

# ---------------------------------------------------------------------------------------------
# The program's tray icon, its status menu and its settings window.

# tray_icon — the program's icon docked in the tray.
tray_icon() { tray_icons | head -n1; }

# window_override_redirect ID — true for a window no window manager handles (menus, the guides).
window_override_redirect() { _e2e_xwininfo "$1" | grep -q 'Override Redirect State: yes'; }

# status_menu_window — the status menu while it is open: a small pop-up window of the program
# (the tray icon is small too, the guides are not).
status_menu_window() {
  local icon id x y w h
  icon=$(tray_icon)
  for id in $(app_windows); do
    [[ "$id" == "$icon" ]] && continue
    window_override_redirect "$id" || continue
    read -r x y w h <<<"$(window_geometry "$id")"
    ((w < 400 && h < 400)) && echo "$id" && return 0
  done
  return 1
}

# open_status_menu — a left click on the icon; waits for the menu. The pointer is first moved
# beside the click point, and an open guide, which lies above the tray too, has its clear band (or
# clear strip) follow it there before the click.
open_status_menu() {
  local icon= x y w h
  # Asked again for a moment: xdotool's search ends at once when a window it looks at goes away
  # meanwhile (a guide's closing transition), and finds nothing that time.
  wait_until 'icon=$(tray_icon); [[ -n "$icon" ]]' 5 || fail "no icon of the program in the tray to open the status menu from"
  read -r x y w h <<<"$(window_geometry "$icon")"
  move_pointer $((x + w / 2 + 2)) $((y + h / 2 + 2))
  wait_screen_still 3
  click $((x + w / 2)) $((y + h / 2))
  wait_until 'status_menu_window >/dev/null' 3 || fail "the status menu did not open"
}

# choose_from_status_menu DOWN_STEPS — picks an entry of the open menu by keyboard: Down from no
# selection reaches the entries top to bottom and skips the separators ("Shade Guide" is 1,
# "Orvalentique OFF" 4, "Preferences..." 5, "About Orvalentique..." 6); 0 means Up once, the last
# entry ("Quit").
choose_from_status_menu() {
  if (($1 == 0)); then
    press_key Up
  else
    local -a downs
    local i
    for ((i = 0; i < $1; i++)); do downs+=(Down); done
    press_key "${downs[@]}"
  fi
  press_key Return
  wait_until '! status_menu_window >/dev/null' 3 || fail "the status menu did not close"
}

# message_box — the program's message box while it is shown: a mapped window of ours named after
# the program, wider than the tray icon and the menus, and one a window manager would frame (the
# rectangle guide's overlay carries the program's name too).
message_box() {
  local id x y w h
  for id in $(app_windows); do
    [[ "$(window_name "$id")" == Orvalentique ]] || continue
    window_override_redirect "$id" && continue
    read -r x y w h <<<"$(window_geometry "$id")"
    ((w >= 300)) && echo "$id" && return 0
  done
  return 1
}

# answer_message_box — clicks the message box's OK button and waits for it to go.
# The box is looked for again until found: xdotool's search finds nothing when a window it looks at
# goes away meanwhile, as the guide's windows do while it steps aside for the message.
answer_message_box() {
  local box= x y w h
  wait_until 'box=$(message_box)' 5 || fail "answer_message_box: no message box is shown"
  read -r x y w h <<<"$(window_geometry "$box")"
  click $((x + w - 51)) $((y + h - 23))
  wait_until '! window_mapped "$box"' 5 || fail "the message did not go when answered"
}

# settings_window — the settings window: the program's only mapped window 302 pixels wide (the
# tray icon and the guides are not).
settings_window() {
  local id x y w h
  for id in $(app_windows); do
    read -r x y w h <<<"$(window_geometry "$id")"
    ((w == 302)) && echo "$id" && return 0
  done
  return 1
}
