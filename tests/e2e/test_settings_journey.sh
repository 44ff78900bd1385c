#!/usr/bin/env bash
# A new user's first minutes: without a preferences file the settings window opens; the user picks
# "Rectangle", gives it a colour in the colour dialog and presses OK; the rectangle guide then
# follows the pointer in that colour, and comes back in the same colour after a restart.
source "$(dirname "$0")/lib.sh"
start_desktop

html_colour="#2a7fd4"
colour="42 127 212"
# A fresh record's band is 32 rows: with the pointer at Y 400 the band runs from 384 to 415 and the
# fading bands touch it at 383 and 416, where they are the full guide colour.
pointer_y=400
band_top=384
band_bottom=415

# Window coordinates of the design to the screen: the design's area starts below the menu bar.
read_settings_origin() {
  local x y w h
  read -r x y w h <<<"$(window_geometry "$(settings_window)")"
  origin_x=$x
  origin_y=$((y + h - 258))
}
at() { echo $((origin_x + $1)) $((origin_y + $2)); } # at X Y

colour_dialog() { find_windows_by_name '^Select Color$' | head -n1; }

begin_case "without a preferences file the settings window opens"
launch_app
wait_until 'settings_window >/dev/null' 5 || fail "no settings window on the first run"
read_settings_origin
shot=$(screenshot settings-first-run)
"$CONVERT" "$shot" -crop "302x258+$origin_x+$origin_y" +repage "$TEST_RESULTS/settings-window.png"
for swatch_y in 52 76 100; do
  assert_pixel "$shot" $(at 221 $swatch_y) "0 0 0" 8 "the swatch at design Y $swatch_y shows colour 0"
done
assert_no_file "$PREF_FILE" "opening the settings window wrote a preferences file"

begin_case "a colour picked for the rectangle guide is stored at once"
click $(at 100 100) # the "Rectangle" caption
click $(at 221 100) # its swatch
wait_until '[[ -n "$(colour_dialog)" ]]' 5 || fail "no colour dialog titled \"Select Color\""
screenshot colour-dialog >/dev/null
# The dialog's HTML field takes the colour by name: Alt+H focuses it.
press_key alt+h
press_key ctrl+a
type_text "$html_colour"
screenshot colour-typed >/dev/null
press_key Return
wait_until '[[ -z "$(colour_dialog)" ]]' 3 || fail "Return did not close the colour dialog"
shot=$(wait_for_pixel swatch-picked $(at 221 100) "$colour" 8 3)
assert_pixel "$shot" $(at 221 76) "0 0 0" 8 "the underline swatch keeps its colour"
assert_eq 0x2a7fd4 "$(read_pref_colour Rectangle)" "the rectangle colour in the preferences file"
assert_eq "" "$(read_pref_kind)" "the kind is stored only by OK"

begin_case "OK opens the rectangle guide in that colour at the pointer"
click $(at 195 230) # OK
wait_until '! settings_window >/dev/null' 3 || fail "OK did not close the settings window"
move_pointer 900 $pointer_y
wait_for_pixel guide 640 $((band_top - 1)) "$colour" 8 5 >/dev/null
wait_screen_still
shot=$(screenshot guide)
assert_pixel "$shot" 640 $pointer_y "$DESKTOP_GREY" 8 "the middle of the band"
assert_pixel "$shot" 640 $band_top "$DESKTOP_GREY" 8 "the band's top row"
assert_pixel "$shot" 640 $((band_bottom + 1)) "$colour" 8 "the lower fading band next to the band"
assert_pixel "$shot" 640 300 "$DESKTOP_GREY" 8 "above the strip"
assert_eq Rectangle "$(read_pref_kind)" "the kind in the preferences file"
assert_eq 0x2a7fd4 "$(read_pref_colour Rectangle)" "the rectangle colour after OK"
stored=$(pref_hex)

begin_case "after a restart the rectangle guide comes back in the same colour"
stop_app
assert_not_signalled
move_pointer 900 $pointer_y
launch_app
wait_for_pixel guide-again 640 $((band_top - 1)) "$colour" 8 5 >/dev/null
wait_screen_still
shot=$(screenshot guide-again)
assert_pixel "$shot" 640 $pointer_y "$DESKTOP_GREY" 8 "the middle of the band"
assert_pixel "$shot" 640 $((band_bottom + 1)) "$colour" 8 "the lower fading band"
assert_false "the settings window opened again" settings_window
assert_eq "$stored" "$(pref_hex)" "start-up changed the preferences file"
stop_app
assert_not_signalled
