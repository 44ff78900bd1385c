#!/usr/bin/env bash
# A second launch in the same session (from the desktop's application menu, say) hands over to the
# running program and exits with status 0: one process, one tray icon, one guide, and the
# preferences file is not written again.
source "$(dirname "$0")/lib.sh"
start_desktop

colour="51 102 204" # 0x3366cc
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

begin_case "a second launch exits with status 0 and leaves the first running"
second_err=$TEST_RESULTS/second.err
started=$(now_ms)
status=0
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER timeout 10 "$APP_BIN" </dev/null >"$TEST_RESULTS/second.out" 2>"$second_err" || status=$?
assert_eq 0 "$status" "the second launch's exit status (stderr: $(_e2e_head "$second_err"))"
note "the second launch took $(($(now_ms) - started)) ms"
assert_app_running "the first program ended"

begin_case "one tray icon, one guide, the file not written again"
sleep 1
assert_eq 1 "$(tray_icons | wc -l)" "icons in the tray"
assert_eq 1 "$(guide_windows)" "guide windows as wide as the screen"
shot=$(screenshot after-second)
assert_pixel "$shot" 1000 700 "$tinted" 2 "the tint (a second guide would darken it)"
assert_eq "$stored" "$(pref_hex)" "the preferences file"
assert_eq "$written" "$(stat -c %y "$PREF_FILE")" "the preferences file's modification time"

stop_app
assert_not_signalled
