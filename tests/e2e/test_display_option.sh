#!/usr/bin/env bash
# Started with -display, the program shows on that display and follows the pointer there, whatever
# $DISPLAY names, and keeps to one copy on the display it shows on; a -display that cannot be
# reached is named in the one line the program says.
source "$(dirname "$0")/lib.sh"
start_desktop
start_second_display

# band_on Y OTHER_Y — one screenshot shows the shade's clear band on line Y and its tint on OTHER_Y.
band_on() {
  local shot
  shot=$(screenshot "band-$1")
  colour_near "$DESKTOP_GREY" "$(pixel_at "$shot" 640 "$1")" 8 &&
    ! colour_near "$DESKTOP_GREY" "$(pixel_at "$shot" 640 "$2")" 8
}

begin_case "the shade follows the pointer of the display named by -display"
write_pref Shade 0x3366cc 40
# Away from where the second display's pointer stands, in its middle (512 384).
move_pointer 640 150
launch_app DISPLAY="$SECOND_DISPLAY" -- -display "$DISPLAY"
wait_until 'band_on 150 600' 5 || fail "the band is not on the pointer's line 150; see $TEST_RESULTS/band-150.png"
move_pointer 640 600
wait_until 'band_on 600 150' 3 || fail "the band did not follow the pointer to line 600; see $TEST_RESULTS/band-600.png"
stop_app
assert_not_signalled

# Qt reads "-name -display :1" as the name "-display" and the argument ":1", and shows on $DISPLAY:
# the program is one copy there, so a plain launch on $DISPLAY hands over to it.
for option in -name -title; do
  begin_case "$option takes -display as its value: the program runs on \$DISPLAY as its one copy there"
  write_pref ''
  launch_app -- "$option" -display "$SECOND_DISPLAY"
  wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon in the tray of $DISPLAY (stderr: $(_e2e_head "$APP_STDERR"))"
  status=0
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER timeout 10 "$APP_BIN" \
    </dev/null >"$TEST_RESULTS/plain$option.out" 2>"$TEST_RESULTS/plain$option.err" || status=$?
  assert_eq 0 "$status" "a plain launch on $DISPLAY beside it: exit status (stderr: $(_e2e_head "$TEST_RESULTS/plain$option.err"))"
  assert_eq 1 "$(tray_icons | wc -l)" "icons in the tray"
  stop_app
  assert_not_signalled
done

begin_case "a -display that cannot be reached is named"
unreachable=":$((RANDOM % 1000 + 3000))"
launch_app -- -display "$unreachable"
wait_app_exit 5 || fail "the program still ran $(wait_allowed_s 5) s after it was given a display that cannot be reached"
assert_exit_status 1
assert_eq 1 "$(wc -l <"$APP_STDERR")" "lines on stderr ($(cat "$APP_STDERR"))"
assert_true "the message does not name $unreachable: $(cat "$APP_STDERR")" grep -qF "X display $unreachable;" "$APP_STDERR"
