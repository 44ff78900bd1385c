#!/usr/bin/env bash
# Started with -display, the program shows on that display and follows the pointer there, whatever
# $DISPLAY names; a -display that cannot be reached is named in the one line the program says.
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

begin_case "a -display that cannot be reached is named"
unreachable=":$((RANDOM % 1000 + 3000))"
launch_app -- -display "$unreachable"
wait_app_exit 5 || fail "the program still ran 5 s after it was given a display that cannot be reached"
assert_exit_status 1
assert_eq 1 "$(wc -l <"$APP_STDERR")" "lines on stderr ($(cat "$APP_STDERR"))"
assert_true "the message does not name $unreachable: $(cat "$APP_STDERR")" grep -qF "X display $unreachable;" "$APP_STDERR"
