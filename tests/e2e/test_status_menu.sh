#!/usr/bin/env bash
# The tray item: the glasses icon stands in the tray, a click opens its menu, and the menu opens
# the shade guide, switches it off and quits. Without a tray the program says so and keeps running,
# and a tray that starts later gets the icon.
source "$(dirname "$0")/lib.sh"
start_desktop

# A stored empty kind: no first-run window and no guide at start, so the tray item is all there is.
write_pref '' 0x000000 40
# Far from the pointer, which stays up at the tray: the shade guide tints it.
probe_x=$((DESKTOP_WIDTH / 2))
probe_y=$((DESKTOP_HEIGHT - 100))

begin_case "the glasses icon stands in the tray"
launch_app
wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray"
assert_eq 1 "$(tray_icons | wc -l)" "icons in the tray"
read -r x y w h <<<"$(window_geometry "$(tray_icon)")"
shot=$(screenshot tray)
"$CONVERT" "$shot" -crop "${w}x${h}+$x+$y" +repage -scale 800% "$TEST_RESULTS/tray-icon.png"
dark=$(count_pixels "$shot" "$x" "$y" "$w" "$h" "0 0 0" 40)
((dark >= 30)) || fail "the glasses are not drawn in the icon: $dark dark pixels in ${w}x$h at $x,$y"
light=$(count_pixels "$shot" "$x" "$y" "$w" "$h" "$(pixel_at "$shot" $((x + w - 1)) $((y + h - 1)))" 24)
((light >= w * h / 2)) || fail "the icon's ground is not nearly clear: $light of $((w * h)) pixels near the tray's own"

begin_case "a click opens the menu, a quick second one too"
open_status_menu
read -r mx my mw mh <<<"$(window_geometry "$(status_menu_window)")"
screenshot menu >/dev/null
((mh > 150)) || fail "the menu is too short for its eleven rows: ${mw}x$mh"
press_key Escape
wait_until '! status_menu_window >/dev/null' 3 || fail "Escape did not close the menu"
# At once, within the desktop's double-click time of the first click: it opens the menu all the same.
open_status_menu
press_key Escape
wait_until '! status_menu_window >/dev/null' 3 || fail "Escape did not close the menu"

begin_case "Shade Guide opens the shade guide and stores its kind"
open_status_menu
choose_from_status_menu 1
wait_until '[[ "$(read_pref_kind)" == Shade ]]' 3 || fail "the preferences file does not hold Shade: $(pref_hex)"
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel $probe_x $probe_y)" 8' 3 ||
  fail "the shade guide does not tint the screen at $probe_x,$probe_y"
screenshot shade >/dev/null
assert_app_running

begin_case "Orvalentique OFF closes the guide and keeps the stored kind"
stored=$(pref_hex)
open_status_menu
choose_from_status_menu 4
wait_for_pixel off "$probe_x" "$probe_y" "$DESKTOP_GREY" 8 3 >/dev/null
assert_eq "$stored" "$(pref_hex)" "the preferences file after OFF"
assert_app_running

begin_case "Quit ends the program with status 0"
open_status_menu
choose_from_status_menu 0
wait_app_exit 5 || fail "the program still runs after Quit"
assert_exit_status 0
assert_eq "$stored" "$(pref_hex)" "the preferences file after Quit"

begin_case "without a tray the program says so and runs on"
stop_tray
write_pref ''
launch_app
wait_until '[[ -n "$(app_windows)" ]]' 5 || fail "no message box came up"
box=$(app_windows | head -n1)
assert_eq Orvalentique "$(window_name "$box")" "the message box's title"
screenshot no-tray >/dev/null
read -r bx by bw bh <<<"$(window_geometry "$box")"
move_pointer $((bx + bw / 2)) $((by + bh / 2))
press_key Return
wait_until '[[ -z "$(app_windows)" ]]' 3 || fail "Return did not close the message box"
sleep 0.5
assert_app_running "the program ended after the message"

begin_case "a tray that starts later gets the icon, and its menu works"
start_tray
wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray that started later"
assert_eq 1 "$(tray_icons | wc -l)" "icons in the tray"
open_status_menu
choose_from_status_menu 1
wait_until '[[ "$(read_pref_kind)" == Shade ]]' 3 || fail "Shade Guide from the late icon's menu did not store Shade"
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel $probe_x $probe_y)" 8' 3 ||
  fail "Shade Guide from the late icon's menu did not open the guide"
stop_app
assert_not_signalled
