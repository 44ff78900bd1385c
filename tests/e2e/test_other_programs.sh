#!/usr/bin/env bash
# Beside other programs: their override-redirect pop-ups (menus, tooltips) stay above the guides
# and untinted, whether mapped before or after the guide, while a managed window mapped later still
# goes under the guide; a lock screen that raises itself whenever it is covered ends on top without
# the two restacking each other over and over.
source "$(dirname "$0")/lib.sh"
start_desktop

red="255 0 0"
green="0 255 0"
white="255 255 255"

# popups_and_a_managed_window GUIDE Y — launches the guide, which tints row Y across the screen,
# with a pop-up mapped before it over 400,Y and one mapped after it over 1000,Y: both show their own
# colours. Once they are gone, a managed window mapped over 1000,Y is tinted.
popups_and_a_managed_window() {
  local guide=$1 y=$2
  begin_case "$guide: pop-ups mapped before and after the guide stay above it"
  start_x11_window before "200x40+300+$((y - 20))" ff0000 --override-redirect
  local before=$SPAWNED_PID
  launch_app
  wait_until "! colour_near '$DESKTOP_GREY' \"\$(live_pixel 640 $y)\" 8" 5 || fail "the $guide guide did not show"
  wait_screen_still
  start_x11_window after "200x40+900+$((y - 20))" 00ff00 --override-redirect
  local after=$SPAWNED_PID
  wait_screen_still
  shot=$(screenshot "$guide-popups")
  assert_pixel "$shot" 400 "$y" "$red" 2 "the pop-up mapped before the guide"
  assert_pixel "$shot" 1000 "$y" "$green" 2 "the pop-up mapped after the guide"
  end_process "$before"
  end_process "$after"

  begin_case "$guide: a managed window mapped later goes under the guide"
  start_x11_window managed "200x40+900+$((y - 20))" ffffff
  local managed=$SPAWNED_PID
  wait_until "! colour_near '$white' \"\$(live_pixel 1000 $y)\" 8" 3 || fail "the managed window is not under the $guide guide"
  end_process "$managed"
  stop_app
  assert_not_signalled
}

# The shade with the pointer at Y 300 tints every row but the band's, 280 to 319.
write_pref Shade 0x3366cc 40
move_pointer 200 300
popups_and_a_managed_window shade 500

# The underline with the pointer at Y 300 draws its soft band across rows 305 and below.
write_pref Underline 0 32 0xcc3300 0
popups_and_a_managed_window underline 305

begin_case "a lock screen that raises itself when covered ends on top, with no fight"
write_pref Shade 0x3366cc 40
launch_app
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel 1000 700)" 8' 5 || fail "the shade guide did not show"
wait_screen_still
start_x11_window locker 1280x800+0+0 000000 --override-redirect --raise-when-covered
sleep 10
raises=$(grep -c '^raised' "$X11_WINDOW_LOG" || true)
((raises <= 2)) || fail "the lock screen raised itself $raises times in 10 s"
shot=$(screenshot locked)
assert_pixel "$shot" 1000 700 "0 0 0" 0 "the lock screen where the guide tints"
assert_pixel "$shot" 640 300 "0 0 0" 0 "the lock screen where the band is"
assert_app_running
stop_app
assert_not_signalled
