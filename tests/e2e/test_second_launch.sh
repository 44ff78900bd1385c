#!/usr/bin/env bash
# One copy runs per user and display. A second launch on the same display (from the desktop's
# application menu, say) asks the running program to come forward and exits with status 0 once it
# has: one process, one tray icon, one guide, and the preferences file is not written again. A
# launch on another display of the same user (a second session) runs there. A launch whose running
# copy does not answer (stopped, hung) says so in one line and fails. A launch killed as it starts
# to listen leaves nothing behind, and the next one runs. The copies meet through nothing on disk:
# emptying the runtime and cache folders while a copy runs, or launching with other or no XDG
# folders, still meets it, and a hand-over prints nothing.
source "$(dirname "$0")/lib.sh"
start_desktop

write_pref Shade 0x3366cc 40 0 0 0 32 0 100 0
move_pointer 200 300
launch_app
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel 1000 700)" 8' 5 || fail "the shade guide did not show"
wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray"
wait_screen_still
tinted=$(pixel_at "$(screenshot first)" 1000 700)
stored=$(pref_hex)
written=$(stat -c %y "$PREF_FILE")

# The width of the screen tells the shade guide from the program's other windows.
guide_windows() {
  local id x y w h n=0
  for id in $(app_windows); do
    read -r x y w h <<<"$(window_geometry "$id")"
    ((w == DESKTOP_WIDTH)) && n=$((n + 1))
  done
  echo "$n"
}

# launch_again NAME [VAR=VALUE...] — runs the program once more in the foreground and waits for it
# to end; sets LAUNCH_STATUS, LAUNCH_MS and LAUNCH_ERR (its stderr).
launch_again() {
  local name=$1 started
  shift
  LAUNCH_ERR=$TEST_RESULTS/$name.err
  LAUNCH_STATUS=0
  started=$(now_ms)
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER "$@" timeout 20 "$APP_BIN" \
    </dev/null >"$TEST_RESULTS/$name.out" 2>"$LAUNCH_ERR" || LAUNCH_STATUS=$?
  LAUNCH_MS=$(($(now_ms) - started))
  note "$name took $LAUNCH_MS ms"
}

# expect_handed_over NAME — the launch ended with status 0 and left one copy on the desktop.
expect_handed_over() {
  assert_eq 0 "$LAUNCH_STATUS" "the $1 launch's exit status (stderr: $(_e2e_head "$LAUNCH_ERR"))"
  assert_app_running "the first program ended"
  sleep 1
  assert_eq 1 "$(tray_icons | wc -l)" "icons in the tray"
  assert_eq 1 "$(guide_windows)" "guide windows as wide as the screen"
}

begin_case "a second launch exits with status 0 and leaves the first running"
launch_again second
expect_handed_over second

begin_case "one tray icon, one guide, the file not written again"
shot=$(screenshot after-second)
assert_pixel "$shot" 1000 700 "$tinted" 2 "the tint (a second guide would darken it)"
assert_eq "$stored" "$(pref_hex)" "the preferences file"
assert_eq "$written" "$(stat -c %y "$PREF_FILE")" "the preferences file's modification time"

begin_case "a launch on another display of the same user runs there"
start_second_display
other_err=$TEST_RESULTS/other-display.err
DISPLAY=$SECOND_DISPLAY env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER "$APP_BIN" \
  </dev/null >"$TEST_RESULTS/other-display.out" 2>"$other_err" &
other_pid=$!
on_cleanup "_e2e_end_process $other_pid"
wait_until "[[ -n \"\$(DISPLAY=$SECOND_DISPLAY xdotool search --onlyvisible --pid $other_pid 2>/dev/null)\" ]]" 5 ||
  fail "no window of the launch on $SECOND_DISPLAY (alive: $(_e2e_alive $other_pid && echo yes || echo no)); stderr: $(_e2e_head "$other_err")"
assert_true "the launch on $SECOND_DISPLAY ended" _e2e_alive "$other_pid"

begin_case "beside it, a launch on the first display still hands over"
launch_again third
expect_handed_over third
assert_true "the copy on $SECOND_DISPLAY ended" _e2e_alive "$other_pid"

begin_case "a launch while the running copy is stopped says so in one line and fails"
stopped=$APP_PID
kill -STOP "$stopped"
on_cleanup "kill -CONT $stopped 2>/dev/null"
launch_again while-stopped
kill -CONT "$stopped"
((LAUNCH_MS < 10000)) || fail "the launch took $LAUNCH_MS ms to give up"
((LAUNCH_STATUS != 0 && LAUNCH_STATUS < 124)) ||
  fail "expected a plain failure status, got $LAUNCH_STATUS; stderr: $(_e2e_head "$LAUNCH_ERR")"
assert_eq 1 "$(wc -l <"$LAUNCH_ERR")" "lines on stderr ($(_e2e_head "$LAUNCH_ERR"))"
assert_true "the line does not say the running copy does not answer: $(cat "$LAUNCH_ERR")" \
  grep -qF "already running on the display $DISPLAY (process $stopped) but does not answer" "$LAUNCH_ERR"
assert_app_running "the stopped program ended"

stop_app
assert_not_signalled

begin_case "a launch killed as it starts to listen leaves nothing behind, and the next one runs"
if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  note "SKIP: strace cannot trace here; a launch killed as it listens is not tried"
else
  for round in 1 2 3; do
    trace=$TEST_RESULTS/killed-$round.strace
    status=0
    # Waited for apart, so that bash does not report the kill.
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER \
      strace -f -qq -o "$trace" -e trace=bind -e inject=bind:signal=KILL "$APP_BIN" \
      </dev/null >/dev/null 2>"$TEST_RESULTS/killed-$round.err" &
    wait $! 2>/dev/null || status=$?
    assert_eq 137 "$status" "round $round: the launch's exit status (a kill)"
    grep -qF "sun_path=@\"orvalentique-" "$trace" || fail "round $round: the kill did not come as it listened: $(cat "$trace")"
  done
  assert_eq "" "$(find "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" -mindepth 1 2>/dev/null)" "files left in the runtime and cache folders"
  launch_app
  wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "the next launch did not run (stderr: $(_e2e_head "$APP_STDERR"))"
  launch_again after-kills
  expect_handed_over after-kills
  stop_app
  assert_not_signalled
fi

# Cleaners of temporary and cache folders remove whatever is in them; a launch from a terminal or a
# script may have other XDG folders, or none, than the one from the desktop's menu.
begin_case "a copy started without a runtime folder: Qt's warning at most once"
launch_app XDG_RUNTIME_DIR=
wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray (stderr: $(_e2e_head "$APP_STDERR"))"
(($(wc -l <"$APP_STDERR") <= 1)) || fail "lines on stderr: $(_e2e_head "$APP_STDERR")"

begin_case "emptying the runtime and cache folders leaves launches meeting the running copy"
find "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" -mindepth 1 -delete 2>/dev/null || true
launch_again after-cleaning
expect_handed_over after-cleaning
assert_eq "" "$(cat "$LAUNCH_ERR")" "the launch's stderr"

begin_case "launches with other, relative or no XDG folders meet the running copy and print nothing"
launches_folder=$E2E_TMP/launches-folder
mkdir -p "$launches_folder"
pushd "$launches_folder" >/dev/null
round=0
for environment in "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=" "XDG_RUNTIME_DIR=/tmp" \
  "XDG_RUNTIME_DIR=run XDG_CACHE_HOME=cache"; do
  round=$((round + 1))
  # shellcheck disable=SC2086 # one word per variable
  launch_again "environment-$round" $environment
  expect_handed_over "environment-$round ($environment)"
  assert_eq "" "$(cat "$LAUNCH_ERR")" "the stderr of the launch with $environment"
done
popd >/dev/null
assert_eq "" "$(find "$launches_folder" -mindepth 1)" "files made in the launches' working folder"
stop_app
assert_not_signalled
