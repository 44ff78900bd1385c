#!/usr/bin/env bash
# The rectangle guide as a user sees it: a strip centred on the pointer's line. Type 0 fades the
# guide colour in above and below the clear reading band; type 3 lays a faint tint over the band,
# from one edge of the screen to the other, that clicks go through; Alt alone draws the menu, and dragging its down arrow makes the band
# taller and saves the new height.
source "$(dirname "$0")/lib.sh"
start_desktop

colour="51 102 204" # 0x3366cc
band=40
# The strip is band + 2 * 20 (fading bands) + 2 * 32 (arrow rows) = 144 high and centred on the
# pointer: with the pointer at Y 400 its top is 328, the band runs from 380 to 419, the fading
# bands from 360 to 379 and from 420 to 439, and the band's tint from 375 to 424.
pointer_y=400
strip_top=328

# What the compositor shows where a colour at opacity a/255 lies over a colour beneath.
blend() { # "R G B" ALPHA "R G B beneath"
  local -a c u
  read -r -a c <<<"$1"
  read -r -a u <<<"$3"
  awk -v r="${c[0]}" -v g="${c[1]}" -v b="${c[2]}" -v a="$2" -v ur="${u[0]}" -v ug="${u[1]}" -v ub="${u[2]}" 'BEGIN {
    printf "%d %d %d\n", ur + (r - ur) * a / 255 + 0.5, ug + (g - ug) * a / 255 + 0.5, ub + (b - ub) * a / 255 + 0.5 }'
}
white="255 255 255"
tint_on_desktop=$(blend "$colour" 35 "$DESKTOP_GREY")
tint_on_probe=$(blend "$colour" 35 "$white")
# The menu's button faces are grey 24 in the mask.
button_face=$(blend "$colour" 231 "$DESKTOP_GREY")

# A window beneath the band's left part that counts the presses it gets; mapped first, so the
# guide and its overlay are above it.
start_click_probe 100 350 300 100

begin_case "type 0: fading bands around the pointer's line"
write_pref Rectangle 0 32 0 0 0x3366cc $band 0 100 0
move_pointer 900 $pointer_y
launch_app
# The guide slides in (0.1 s after it opened, for 0.5 s) and then stands.
wait_for_pixel fading 640 379 "$colour" 8 5 >/dev/null
wait_screen_still
shot=$(screenshot fading)
assert_app_running
assert_pixel "$shot" 640 400 "$DESKTOP_GREY" 8 "the middle of the band"
assert_pixel "$shot" 640 380 "$DESKTOP_GREY" 8 "the band's top row"
assert_pixel "$shot" 640 419 "$DESKTOP_GREY" 8 "the band's bottom row"
assert_pixel "$shot" 640 379 "$colour" 8 "the upper fading band next to the band"
assert_pixel "$shot" 640 420 "$colour" 8 "the lower fading band next to the band"
assert_pixel "$shot" 640 361 "$DESKTOP_GREY" 8 "the upper fading band's faint edge"
assert_pixel "$shot" 640 438 "$DESKTOP_GREY" 8 "the lower fading band's faint edge"
assert_pixel_not "$shot" 640 370 "$DESKTOP_GREY" 8 "the upper fading band halfway"
assert_pixel "$shot" 640 300 "$DESKTOP_GREY" 8 "above the strip"
move_pointer 900 500
shot=$(wait_for_pixel fading-500 640 479 "$colour" 8 3)
assert_pixel "$shot" 640 500 "$DESKTOP_GREY" 8 "the band follows the pointer"
assert_pixel "$shot" 640 379 "$DESKTOP_GREY" 8 "where the fading band was"
stop_app
assert_not_signalled

begin_case "type 3: the band tint, and clicks go through it"
write_pref Rectangle 0 32 0 0 0x3366cc $band 3 100 0
move_pointer 900 $pointer_y
launch_app
wait_for_pixel tint 900 400 "$tint_on_desktop" 6 5 >/dev/null
wait_screen_still
shot=$(screenshot tint)
assert_app_running
assert_pixel "$shot" 200 400 "$tint_on_probe" 6 "the tint over the window beneath"
assert_pixel "$shot" 900 376 "$tint_on_desktop" 6 "the tint's top rows"
assert_pixel "$shot" 900 423 "$tint_on_desktop" 6 "the tint's bottom rows"
assert_pixel "$shot" 900 370 "$DESKTOP_GREY" 4 "above the tint"
assert_pixel "$shot" 900 430 "$DESKTOP_GREY" 4 "below the tint"
assert_pixel "$shot" 0 400 "$tint_on_desktop" 6 "the tint at the screen's left edge"
assert_pixel "$shot" 1279 400 "$tint_on_desktop" 6 "the tint at the screen's right edge"
before=$(probe_presses)
click 200 $pointer_y
wait_until "(( \$(probe_presses) == before + 1 ))" 3 || fail "the window beneath did not get the click in the tinted band"

begin_case "Alt alone draws the menu"
# The OFF button's face: X 552 to 607, 16 to 37 rows below the strip's top.
assert_pixel "$shot" 580 $((strip_top + 34)) "$DESKTOP_GREY" 8 "the OFF button before Alt"
key_down alt
shot=$(wait_for_pixel menu 580 $((strip_top + 34)) "$button_face" 10 3)
assert_pixel "$shot" 580 $((strip_top + 112 + 16)) "$button_face" 10 "the TYPE button"
assert_pixel "$shot" 900 400 "$tint_on_desktop" 6 "the tint under the menu"

begin_case "dragging the down arrow with Alt held makes the band taller and saves it"
# The down arrow stands on the centre line in the strip's last 32 rows (440 to 471).
assert_eq 40 "$(read_pref_field RectangleReadingHeight)" "stored band height before the drag"
drag 640 456 640 516 6
wait_until "[[ \$(read_pref_field RectangleReadingHeight) == 100 ]]" 3 ||
  fail "the preferences file holds band height $(read_pref_field RectangleReadingHeight), not 100"
# The band now runs from 380 to 479 and its tint to 484; the strip did not move while Alt is held.
shot=$(wait_for_pixel taller 900 482 "$tint_on_desktop" 6 3)
assert_pixel "$shot" 900 376 "$tint_on_desktop" 6 "the tint's top rows stay"
assert_pixel "$shot" 580 $((strip_top + 34)) "$button_face" 10 "the OFF button stays"
key_up alt
assert_app_running
stop_app
assert_not_signalled
assert_eq 100 "$(read_pref_field RectangleReadingHeight)" "stored band height after quitting"
