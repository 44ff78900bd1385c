#!/usr/bin/env bash
# On a desktop without a compositing manager the guides cannot be seen through: the shade's band
# still shows the window beneath and its tint is solid, the underline's clear rows show the window
# beneath, and the program says once in the run why the tints are solid. A compositing manager
# that starts or stops while a guide is shown is followed. The rectangle guide's band tint is left
# out rather than drawn solid over the line being read. A run that starts with a compositing manager
# follows it when it stops, and an X server that goes away, taking its compositing manager with it,
# is not taken for a desktop without one.
source "$(dirname "$0")/lib.sh"
start_desktop --no-compositor

colour="51 102 204" # 0x3366cc
white="255 255 255"
notice_line="^orvalentique: no compositing manager runs on this desktop.*such as picom"

# A white window beneath the guides; without a compositor the bare desktop is black.
start_click_probe 100 200 800 300

begin_case "the shade's band shows the window beneath, the tint is solid, and it is said why"
write_pref Shade 0x3366cc 40
move_pointer 300 300
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing (stderr: $(_e2e_head "$APP_STDERR"))"
screenshot message >/dev/null
answer_message_box
move_pointer 300 300
shot=$(wait_for_pixels shade 5 500 300 "$white" 0 500 450 "$colour" 0 1000 700 "$colour" 0)
assert_pixel "$shot" 500 282 "$white" 0 "the band's top row over the window beneath"
assert_pixel "$shot" 500 317 "$white" 0 "the band's bottom row over the window beneath"
assert_eq 1 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"

begin_case "the underline's clear rows show the window beneath; nothing is said again"
open_status_menu
choose_from_status_menu 2
move_pointer 300 300
guide=
wait_until 'guide=$(app_windows | while read -r id; do read -r x y w h <<<"$(window_geometry "$id")"; ((w == DESKTOP_WIDTH)) && echo "$id"; done); [[ -n "$guide" ]]' 5 ||
  fail "Underline Guide from the status menu did not open the guide"
wait_until '(( $(window_geometry "$guide" | cut -d" " -f2) < 300 ))' 3 || fail "the underline did not come to the pointer"
wait_screen_still
read -r gx gy gw gh <<<"$(window_geometry "$guide")"
shot=$(screenshot underline)
# The strip is 42 rows high: clear above row 17, where the underline starts.
assert_pixel "$shot" 500 $((gy + 1)) "$white" 0 "the strip's clear top row"
assert_pixel "$shot" 500 $((gy + 15)) "$white" 0 "the strip's last clear row"
assert_pixel_not "$shot" 500 $((gy + 18)) "$white" 8 "the underline"
assert_false "a second message in the same run" message_box
assert_eq 1 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"

begin_case "a compositing manager that starts blends the guide; once it stops the band is clear again"
open_status_menu
choose_from_status_menu 1
move_pointer 300 300
wait_for_pixels shade-again 5 500 300 "$white" 0 500 450 "$colour" 0 >/dev/null
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
# Over the white window the tint is now lighter than the solid colour.
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
# The band moves under the compositor, then stays still while the compositor goes.
move_pointer 300 400
wait_until 'colour_near "$(live_pixel 500 400)" "$white" 0' 3 || fail "the band did not follow the pointer"
wait_screen_still
end_process "$compositor"
wait_for_pixels no-compositor-again 5 500 400 "$white" 0 500 300 "$colour" 0 >/dev/null
assert_app_running
stop_app
assert_not_signalled

begin_case "the rectangle guide's band tint, which cannot be seen through, leaves the band clear"
# Type 4: a frame around the band, and a tint over it on a window of its own.
write_pref Rectangle 0 32 0 0 0x3366cc 40 4 100 0
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 300 300
# The band's white rows show at once, wherever the guide is: it has come to the pointer once its
# frame shows above and below them.
wait_until '(($(count_pixels "$(screenshot rectangle)" 500 240 1 120 "$colour" 0) >= 2))' 5 ||
  fail "no frame above and below the band in column 500"
shot=$TEST_RESULTS/rectangle.png
assert_pixel "$shot" 500 300 "$white" 0 "the band's middle"
assert_pixel "$shot" 500 290 "$white" 0 "the band's upper part"
assert_pixel "$shot" 500 310 "$white" 0 "the band's lower part"
stop_app
assert_not_signalled

begin_case "a compositing manager that stops while the guide shows, in a run that started with one"
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
write_pref Shade 0x3366cc 40
move_pointer 300 300
launch_app
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
wait_screen_still
end_process "$compositor"
# The message steps the guide aside; either way the band shows the window beneath at once.
wait_until 'colour_near "$(live_pixel 500 300)" "$white" 0' 1 || fail "the band is $(live_pixel 500 300) a second after the compositor stopped"
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing once the compositor stopped"
answer_message_box
move_pointer 300 300
wait_for_pixels stopped 3 500 300 "$white" 0 500 450 "$colour" 0 >/dev/null
stop_app
assert_not_signalled

# Last: the desktop goes away for good.
begin_case "the X server that goes away with its compositing manager is not taken for a desktop without one"
spawn xcompmgr xcompmgr -n
launch_app
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
wait_screen_still
# As at the end of a session: the server closes its clients' connections one by one, the
# compositing manager's before the program's.
kill -TERM "$_E2E_XVFB_PID"
wait "$_E2E_XVFB_PID" 2>/dev/null || true
_E2E_XVFB_PID=
wait_app_exit 5 || fail "the program still runs 5 s after its display went away"
grep -q "^orvalentique: lost the X display " "$APP_STDERR" || fail "the loss of the display was not told: $(_e2e_head "$APP_STDERR")"
assert_eq 0 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"
