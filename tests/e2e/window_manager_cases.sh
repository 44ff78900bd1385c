# shellcheck shell=bash
# The guides under a window manager that binds Alt+drag to moving windows, sourced by the tests
# that start one (test_window_manager*.sh set E2E_WM): every option-key control still answers
# Alt+click and Alt+drag, the rectangle guide takes the keyboard when clicked, a window mapped
# later stays under the guide, and the settings window, its colour dialog and the about window
# opened from the tray are usable while a shade guide is open.
source "$(dirname "$0")/lib.sh"
start_desktop "--wm=$E2E_WM"

colour="51 102 204" # 0x3366cc
tinted_at() { ! colour_near "$DESKTOP_GREY" "$(live_pixel "$1" "$2")" 8; }

# The shade guide with the pointer at Y 300 and a 40-row band (280 to 319): the option-key menu's
# OFF box spans x 464 to 574 and y 218 to 268, the up arrow stands at 624 to 656 from y 248, the
# transparency row runs from y 360 to 410 with its "+" near x 775 and its "-" near x 825.
write_pref Shade 0x3366cc 40 0 0 0 32 0 100 0
move_pointer 200 300
launch_app
wait_until 'tinted_at 1000 700' 5 || fail "the shade guide did not show"
wait_screen_still

begin_case "a window mapped after the guide stays under it"
spawn late xev -geometry 200x150+900+550 -name e2e-late
wait_until '[[ -n "$(find_windows_by_name "^e2e-late$")" ]]' 5 || fail "the late window did not appear"
late=$(find_windows_by_name '^e2e-late$' | head -n1)
wait_until 'window_mapped "$late"' 5 || fail "the late window was not mapped"
read -r lx ly lw lh <<<"$(window_geometry "$late")"
# It may show above the guide until the guide has heard of it: waited for until it shows tinted,
# neither white nor the tinted desktop.
late_tinted() {
  local centre
  centre=$(live_pixel $((lx + lw / 2)) $((ly + lh / 2)))
  ! colour_near "$centre" "255 255 255" 8 && ! colour_near "$centre" "$(live_pixel 200 700)" 8
}
wait_until late_tinted 10 || fail "the late window did not show under the guide"
wait_screen_still
shot=$(screenshot late-window)
assert_pixel_not "$shot" $((lx + lw / 2)) $((ly + lh / 2)) "255 255 255" 8 "the late window is not tinted"
end_process "$SPAWNED_PID"

begin_case "shade: Alt+click on + and - changes the transparency and saves it"
key_down alt
# The OFF box's left outline (x 464 to 468) stands out of the tint once the menu is drawn.
wait_until '! colour_near "$(live_pixel 466 245)" "$(live_pixel 1000 700)" 4' 3 || fail "no option-key menu while Alt is held"
click 775 385
wait_until '[[ $(read_pref_field TransparentValue) == 120 ]]' 3 || fail "+ stored $(read_pref_field TransparentValue), not 120"
click 825 385
wait_until '[[ $(read_pref_field TransparentValue) == 100 ]]' 3 || fail "- stored $(read_pref_field TransparentValue), not 100"

begin_case "shade: Alt+drag on the up arrow makes the band taller and saves it"
drag 640 256 640 236 4
wait_until '[[ $(read_pref_field ShadeReadingHeight) == 60 ]]' 3 || fail "the band height stored is $(read_pref_field ShadeReadingHeight), not 60"

begin_case "shade: Alt+click on OFF closes the guide"
# The band grew upwards by 20 rows, and the menu with it.
click 500 223
wait_until '! tinted_at 1000 700' 3 || fail "the shade guide is still shown after OFF"
key_up alt
assert_app_running

begin_case "the settings window is usable while a shade guide is open"
open_status_menu
choose_from_status_menu 1
wait_until 'tinted_at 1000 700' 3 || fail "Shade Guide from the status menu did not open the guide"
open_status_menu
choose_from_status_menu 5
# The window's id is kept from the wait that found it: while the guide steps aside, a search can find
# nothing.
wait_until 'settings=$(settings_window)' 5 || fail "Preferences... did not open the settings window"
read -r sx sy sw sh <<<"$(window_geometry "$settings")"
wait_screen_still
shot=$(screenshot settings-over-shade)
# The guide steps aside: the settings window and the desktop show untinted.
assert_pixel "$shot" 1000 700 "$DESKTOP_GREY" 8 "the desktop beside the settings window"
origin_y=$((sy + sh - 258))
assert_pixel "$shot" $((sx + 221)) $((origin_y + 52)) "$colour" 8 "the shade swatch, untinted"
# The colour dialog over it: the shade swatch opens it, Escape closes it.
click $((sx + 221)) $((origin_y + 52))
wait_until '[[ -n "$(find_windows_by_name "^Select Color$")" ]]' 5 || fail "the swatch did not open the colour dialog"
wait_screen_still
screenshot colour-dialog-over-shade >/dev/null
assert_false "the shade guide came back over the colour dialog" tinted_at 1000 700
press_key Escape
wait_until '[[ -z "$(find_windows_by_name "^Select Color$" | while read -r id; do window_mapped "$id" && echo "$id"; done)" ]]' 3 ||
  fail "Escape did not close the colour dialog"
click $((sx + 103)) $((origin_y + 230)) # Cancel
wait_until '! settings_window >/dev/null' 3 || fail "Cancel did not close the settings window"
wait_until 'tinted_at 1000 700' 3 || fail "the shade guide did not come back after the settings window"

begin_case "the about window is usable while a shade guide is open"
open_status_menu
choose_from_status_menu 6
wait_until '[[ -n "$(find_windows_by_name "^About Orvalentique$")" ]]' 5 || fail "About did not open the about window"
wait_until '! tinted_at 1000 700' 3 || fail "the shade guide did not step aside for the about window"
about=$(find_windows_by_name '^About Orvalentique$' | head -n1)
read -r ax ay aw ah <<<"$(window_geometry "$about")"
shot=$(screenshot about-over-shade)
assert_pixel "$shot" $((ax + 2)) $((ay + ah - 2)) "$(pixel_at "$shot" $((ax + 2)) $((ay + 2)))" 8 "the about window's ground, untinted top to bottom"
click $((ax + aw / 2)) $((ay + ah / 2))
press_key Escape
wait_until '[[ -z "$(find_windows_by_name "^About Orvalentique$" | while read -r id; do window_mapped "$id" && echo "$id"; done)" ]]' 3 ||
  fail "Escape did not close the about window"
wait_until 'tinted_at 1000 700' 3 || fail "the shade guide did not come back after the about window"

begin_case "shade: Alt+click on QUIT ends the program"
# The QUIT box spans x 704 to 839 and y 218 to 268 with the band back at 300 and 60 rows high:
# MY = 270 - 32 = 238, so y 208 to 258.
move_pointer 200 300
wait_until '! tinted_at 640 300 && tinted_at 640 340' 3 || fail "the band did not come to the pointer's line"
key_down alt
wait_until '! colour_near "$(live_pixel 466 233)" "$(live_pixel 1000 700)" 4' 10 || fail "no option-key menu while Alt is held"
click 770 233
wait_app_exit 5 || fail "the program still runs after QUIT"
key_up alt
assert_exit_status 0

# The underline guide with the pointer at Y 300: OFF's face spans x 552 to 607 and TYPE's 612 to
# 667, rows 288 to 309.
begin_case "underline: Alt+click on TYPE and on OFF"
write_pref Underline 0 32 0xcc3300 0
move_pointer 200 300
launch_app
wait_until 'tinted_at 640 305' 5 || fail "the underline guide did not show"
wait_screen_still
key_down alt
wait_until 'tinted_at 556 296' 3 || fail "no button row while Alt is held"
click 615 300
wait_until '[[ $(read_pref_field UnderlineType) == 1 ]]' 3 || fail "TYPE stored style $(read_pref_field UnderlineType), not 1"
click 556 300
wait_until '! tinted_at 556 296 && ! tinted_at 900 309' 3 || fail "the underline guide is still shown after OFF"
key_up alt
assert_app_running
stop_app
assert_not_signalled

# The rectangle guide with the pointer at Y 400 and a 40-row band: the strip starts at 328, OFF's
# face spans x 552 to 607 from row 344, TYPE's from row 440, QUIT's x 672 to 727; the down arrow
# stands on the centre line in rows 440 to 471.
begin_case "rectangle: Alt+click on TYPE, Alt+drag on the down arrow, the keyboard after a click"
write_pref Rectangle 0 32 0 0 0x3366cc 40 0 100 0
move_pointer 900 400
launch_app
wait_until 'tinted_at 640 379' 5 || fail "the rectangle guide did not show"
wait_screen_still
guide=
for id in $(app_windows); do
  read -r gx gy gw gh <<<"$(window_geometry "$id")"
  ((gw == DESKTOP_WIDTH)) && guide=$id
done
[[ -n "$guide" ]] || fail "no strip as wide as the screen"
key_down alt
wait_until 'tinted_at 580 362' 3 || fail "no option-key menu while Alt is held"
click 580 450
wait_until '[[ $(read_pref_field RectangleType) == 1 ]]' 3 || fail "TYPE stored type $(read_pref_field RectangleType), not 1"
assert_eq "$guide" "$(xdotool getwindowfocus 2>/dev/null)" "the window with the keyboard after the click"
drag 640 456 640 516 6
wait_until '[[ $(read_pref_field RectangleReadingHeight) == 100 ]]' 3 ||
  fail "the band height stored is $(read_pref_field RectangleReadingHeight), not 100"

begin_case "rectangle: Alt+click on OFF closes the guide"
click 580 354
wait_until '! tinted_at 580 354 && ! tinted_at 640 379' 3 || fail "the rectangle guide is still shown after OFF"
key_up alt
assert_app_running
stop_app
assert_not_signalled
