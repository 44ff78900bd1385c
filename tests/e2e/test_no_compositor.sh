#!/usr/bin/env bash
# On a desktop without a compositing manager the guides cannot be seen through: the shade's band
# still shows the window beneath and its tint is solid, the underline's clear rows show the window
# beneath, and the program says once in the run why the tints are solid. The strips' soft edges
# and hints keep the guide colour, and the faint half of each soft edge is left out so that the
# lines beside the guide stay readable. A compositing manager that starts or stops while a guide
# is shown is followed. The rectangle guide's band tint is left out rather than drawn solid over
# the line being read. A run that starts with a compositing manager follows it when it stops, and
# an X server that goes away, taking its compositing manager with it, is not taken for a desktop
# without one.
source "$(dirname "$0")/lib.sh"
start_desktop --no-compositor

colour="51 102 204" # 0x3366cc
white="255 255 255"
notice_line="^orvalentique: no compositing manager runs on this desktop.*such as picom"

# A white window beneath the guides, plain white from X 170 to 889 (left of that its border and a
# framed square); without a compositor the bare desktop is black.
start_click_probe 100 200 800 300

# The pixels of a screenshot's area that are neither the window beneath nor the guide colour:
# a translucent pixel darkened or blended.
mixed_pixels() { # FILE X Y W H
  echo $(($4 * $5 - $(count_pixels "$1" "$2" "$3" "$4" "$5" "$white" 0) - $(count_pixels "$1" "$2" "$3" "$4" "$5" "$colour" 3)))
}

begin_case "the shade's band shows the window beneath, the tint is solid, and it is said why"
write_pref Shade 0x3366cc 40 0x3366cc # the underline in the same colour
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

begin_case "the underline's soft band and hint keep the guide colour; the band's faint half shows the window beneath"
# The soft band runs from row 17 to row 36, fainter row by row: its inner half, to row 26, shows in
# the guide colour, its outer half not at all. The hint lies over the band's lower rows at the left.
assert_pixel "$shot" 500 $((gy + 17)) "$colour" 3 "the soft band's first row"
assert_pixel "$shot" 500 $((gy + 26)) "$colour" 3 "the soft band's last row in the guide colour"
assert_pixel "$shot" 500 $((gy + 27)) "$white" 0 "the soft band's first faint row"
assert_pixel "$shot" 500 $((gy + 36)) "$white" 0 "the soft band's last row"
assert_eq 0 "$(mixed_pixels "$shot" 170 "$gy" 720 "$gh")" "pixels of the strip neither the window beneath nor the guide colour"
(($(count_pixels "$shot" 100 $((gy + 27)) 300 $((gh - 27)) "$colour" 3) >= 50)) || fail "no hint below the soft band's solid half"

begin_case "a compositing manager that starts blends the soft band again; once it stops its faint half is left out again"
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
wait_until '! colour_near "$(live_pixel 500 $((gy + 30)))" "$white" 8 && ! colour_near "$(live_pixel 500 $((gy + 20)))" "$colour" 8' 5 ||
  fail "the soft band reads $(live_pixel 500 $((gy + 20))) and $(live_pixel 500 $((gy + 30))) with a compositor"
end_process "$compositor"
wait_for_pixels underline-again 5 500 $((gy + 20)) "$colour" 3 500 $((gy + 30)) "$white" 0 >/dev/null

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

begin_case "the rectangle guide's fades and hint keep the guide colour; the fades' faint halves show the window beneath"
# Type 2: fading bands above and below the band, and a frame around it. With the pointer at Y 300
# the 144-row strip starts at 228 and the band runs from 280 to 319; the fades run from 260 to 279
# and from 320 to 339, the halves next to the band in the guide colour. The hint is centred at the
# strip's top.
write_pref Rectangle 0 32 0 0 0x3366cc 40 2 100 0
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 300 300
shot=$(wait_for_pixels fades 5 500 300 "$white" 0 500 279 "$colour" 3 500 320 "$colour" 3)
for row in 270 329; do assert_pixel "$shot" 500 $row "$colour" 3 "the fade's row $row, next to the band"; done
for row in 260 269 330 339; do assert_pixel "$shot" 500 $row "$white" 0 "the fade's faint row $row"; done
assert_eq 0 "$(mixed_pixels "$shot" 170 228 720 144)" "pixels of the strip neither the window beneath nor the guide colour"
(($(count_pixels "$shot" 440 228 400 24 "$colour" 3) >= 50)) || fail "no hint at the strip's top"
stop_app
assert_not_signalled

begin_case "the rectangle guide's band tint, which cannot be seen through, leaves the band clear"
# Type 4: a frame around the band, and a tint over it on a window of its own.
write_pref Rectangle 0 32 0 0 0x3366cc 40 4 100 0
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 300 300
# The frame's rows are 275 and 324 once the strip has come to the pointer.
shot=$(wait_for_pixels rectangle 5 500 300 "$white" 0 500 290 "$white" 0 500 310 "$white" 0 500 275 "$colour" 0 500 324 "$colour" 0)
(($(count_pixels "$shot" 500 240 1 120 "$colour" 0) >= 2)) || fail "no frame above and below the band in column 500"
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
# The message steps the guide aside; either way the band shows the window beneath at once (at 200,
# left of where the message shows).
wait_until 'colour_near "$(live_pixel 200 300)" "$white" 0' 1 || fail "the band is $(live_pixel 200 300) a second after the compositor stopped"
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
