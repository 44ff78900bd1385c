#!/usr/bin/env bash
# The shade guide on a desktop scaled to 200 % (Xft.dpi 192, which Qt takes as a scale of 2): the
# clickable pixels are exactly the drawn ones, so a click in the clear band reaches the window
# beneath, a click on the tint does not, and Alt+click on OFF closes the guide. The rectangle
# guide's band tint reaches both edges of the screen.
source "$(dirname "$0")/lib.sh"
start_desktop
echo "Xft.dpi: 192" | xrdb -merge

# In Qt's logical pixels the screen is 640 x 400. The pointer at (400, 600) is logical Y 300, so
# the 40-row band runs over logical rows 280 to 319, i.e. screen rows 560 to 639; the OFF box
# spans logical x 144 to 254 and y 218 to 268, i.e. screen x 288 to 509 and y 436 to 537.
start_click_probe 100 500 400 200
write_pref Shade 0x3366cc 40 0 0 0 32 0 100 0
move_pointer 400 600
launch_app
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel 1000 700)" 8' 5 || fail "the shade guide did not show"
wait_screen_still

begin_case "the guide is drawn at scale 2"
shot=$(wait_for_pixel band 640 600 "$DESKTOP_GREY" 8 3)
assert_pixel "$shot" 640 562 "$DESKTOP_GREY" 8 "inside the band, near its top"
assert_pixel "$shot" 640 637 "$DESKTOP_GREY" 8 "inside the band, near its bottom"
assert_pixel_not "$shot" 640 556 "$DESKTOP_GREY" 8 "just above the band"
assert_pixel_not "$shot" 640 643 "$DESKTOP_GREY" 8 "just below the band"

begin_case "clicks in the band's edge rows pass, clicks on the tint next to them do not"
# Alt alone holds the band still while the pointer goes to its edges and to the tint; a click
# falls through the clear band whatever the keys.
key_down alt
# The OFF box's left outline (x 288 to 297) stands out of the tint once the menu is drawn.
wait_until '! colour_near "$(live_pixel 292 480)" "$(live_pixel 1000 700)" 4' 10 || fail "no option-key menu while Alt is held"
for y in 561 638; do
  before=$(probe_presses)
  click 300 $y
  wait_until "(( \$(probe_presses) == before + 1 ))" 3 || fail "the probe did not get the click in the band at row $y"
done
for y in 558 641 680; do
  before=$(probe_presses)
  click 300 $y
  sleep 0.3
  assert_eq "$before" "$(probe_presses)" "presses the probe got through the tint at row $y"
done

begin_case "Alt+click on OFF closes the guide"
click 400 480
wait_until 'colour_near "$DESKTOP_GREY" "$(live_pixel 1000 700)" 8' 3 || fail "the shade guide is still shown after OFF"
key_up alt
assert_app_running
stop_app
assert_not_signalled

begin_case "the rectangle guide's band tint reaches both edges of the screen"
# Type 3 around the same band: the tint covers logical rows 275 to 324, screen rows 550 to 649.
tint="117 124 138" # 0x3366cc at 35/255 over the desktop's grey
write_pref Rectangle 0 32 0 0 0x3366cc 40 3 100 0
move_pointer 400 600
launch_app
shot=$(wait_for_pixel tint 640 600 "$tint" 6 5)
for x in 0 1 1278 1279; do assert_pixel "$shot" $x 600 "$tint" 6 "the tint in column $x"; done
stop_app
assert_not_signalled
