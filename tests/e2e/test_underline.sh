#!/usr/bin/env bash
# The underline guide as a user sees it: a screen-wide strip whose underline sits just under the
# pointer's line and follows the pointer; Alt alone shows the OFF, QUIT and TYPE buttons above the
# underline; an Alt-click on TYPE turns the underline into a line and saves the new style.
source "$(dirname "$0")/lib.sh"
start_desktop

colour="204 51 0" # 0xcc3300, shown as it is where the underline's mask is black

# The strip's top is the pointer's Y less 12 (half the 20-row underline picture, and 2). In the
# 42-row strip the buttons fill rows 0 to 21, the line is row 21 and the underline picture starts
# opaque at row 17: for the pointer at Y 300 the strip starts at 288, the picture at 305 and the
# line at 309.
write_pref Underline 0 32 0xcc3300 0
move_pointer 200 300
launch_app

begin_case "the underline sits under the pointer's line"
# The strip shows itself, slides in once (0.1 s after it opened, for 0.5 s), and then stands.
wait_for_pixel shown 640 305 "$colour" 8 5 >/dev/null
wait_screen_still
shot=$(wait_for_pixel underline-300 640 305 "$colour" 8 3)
assert_app_running
assert_pixel "$shot" 640 300 "$DESKTOP_GREY" 8 "on the pointer's line"
assert_pixel "$shot" 640 287 "$DESKTOP_GREY" 8 "above the strip"
assert_pixel "$shot" 3 305 "$colour" 8 "at the strip's left end"
assert_pixel "$shot" 1276 305 "$colour" 8 "at the strip's right end"
assert_pixel_not "$shot" 640 312 "$DESKTOP_GREY" 8 "the fading underline"
assert_pixel "$shot" 640 340 "$DESKTOP_GREY" 8 "below the strip"

begin_case "the strip follows the pointer"
move_pointer 900 500
wait_for_pixel underline-500 640 505 "$colour" 8 3 >/dev/null
# The compositor repaints where the strip was a moment after it shows it in its new place.
wait_for_pixel underline-gone 640 305 "$DESKTOP_GREY" 8 3 >/dev/null
move_pointer 200 300
wait_for_pixel underline-back 640 305 "$colour" 8 3 >/dev/null

# The OFF face spans x 552 to 607 and rows 288 to 309; its label is centred, so its left part
# shows the dark face alone. TYPE spans x 612 to 667, QUIT x 672 to 727.
face_y=296
off_x=556
type_x=615
quit_x=676
begin_case "Alt alone shows the button row"
shot=$(screenshot no-menu)
assert_pixel "$shot" $off_x $face_y "$DESKTOP_GREY" 8 "OFF face before Alt"
key_down alt
wait_until "! colour_near '$DESKTOP_GREY' \"\$(live_pixel $off_x $face_y)\" 8" 3 || fail "no OFF face while Alt is held"
wait_screen_still
shot=$(screenshot menu)
# The faces are dark in the mask, so they show nearly the full guide colour.
face="192 64 22"
assert_pixel "$shot" $off_x $face_y "$face" 16 "OFF face"
assert_pixel "$shot" $type_x $face_y "$face" 16 "TYPE face"
assert_pixel "$shot" $quit_x $face_y "$face" 16 "QUIT face"
assert_pixel "$shot" 610 $face_y "$DESKTOP_GREY" 8 "between the OFF and TYPE faces"
assert_pixel "$shot" 900 305 "$colour" 8 "the underline beside the menu"

begin_case "Alt-click on TYPE makes the underline a line and saves it"
assert_eq 0 "$(read_pref_field UnderlineType)" "stored style before the click"
# The pointer's line does not change, so the strip stays where it is after the click too.
click $type_x 300
wait_until "[[ \$(read_pref_field UnderlineType) == 1 ]]" 3 || fail "the file still holds style $(read_pref_field UnderlineType)"
shot=$(wait_for_pixel line-under-menu 900 305 "$DESKTOP_GREY" 8 3)
assert_pixel "$shot" 900 309 "$colour" 8 "the line"
assert_pixel "$shot" 900 308 "$DESKTOP_GREY" 8 "above the line"
assert_pixel "$shot" 900 310 "$DESKTOP_GREY" 8 "below the line"
assert_pixel "$shot" $off_x $face_y "$face" 16 "the menu stays while Alt is held"
assert_eq Underline "$(read_pref_kind)" "stored guide kind"

begin_case "releasing Alt removes the menu and keeps the line"
key_up alt
shot=$(wait_for_pixel menu-gone $off_x $face_y "$DESKTOP_GREY" 8 3)
assert_pixel "$shot" 900 309 "$colour" 8 "the line"
assert_pixel "$shot" 900 305 "$DESKTOP_GREY" 8 "no underline picture"
move_pointer 900 500
wait_for_pixel line-500 900 509 "$colour" 8 3 >/dev/null
wait_for_pixel line-gone 900 309 "$DESKTOP_GREY" 8 3 >/dev/null

assert_app_running
stop_app
assert_not_signalled
