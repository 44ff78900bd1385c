#!/usr/bin/env bash
# Beside other programs: their override-redirect pop-ups (menus, tooltips) stay above the guides
# and untinted, whether mapped before or after the guide, while a managed window mapped later still
# goes under the guide; a lock screen that raises itself whenever it is covered ends on top without
# the two restacking each other over and over. A guide raised over a pop-up by anything goes back
# under it, a second launch does not raise it, a guide whose restack the server refuses (its
# sibling lived a few milliseconds) still comes back above the window that rose over it, and a
# window the program floats later (the rectangle guide's band tint) takes its place under the
# pop-up before it shows.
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

begin_case "shade: a guide raised over a pop-up goes back under it"
write_pref Shade 0x3366cc 40
move_pointer 200 300
launch_app
wait_until '! colour_near "$DESKTOP_GREY" "$(live_pixel 1000 700)" 8' 5 || fail "the shade guide did not show"
wait_screen_still
start_x11_window popup "200x40+900+480" ff0000 --override-redirect
popup=$SPAWNED_PID
wait_screen_still
guide=$(guide_window)
xdotool windowraise "$guide"
wait_until 'colour_near "$(live_pixel 1000 500)" "$red" 2' 2 || fail "the pop-up is $(live_pixel 1000 500) $(wait_allowed_s 2) s after the guide was raised"

begin_case "shade: a second launch brings the program forward without raising the guide"
watch_root_reports hand-over
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u SESSION_MANAGER timeout 20 "$APP_BIN" </dev/null >"$TEST_RESULTS/second.out" 2>&1 ||
  fail "the second launch failed: $(_e2e_head "$TEST_RESULTS/second.out")"
# A restack would follow the hand-over within a tick or two.
sleep 0.3
root_reports_caught_up hand-over
assert_eq "" "$(root_reports hand-over "$guide" | sort -u | tr '\n' ' ')" "reports about the guide during the hand-over"
assert_pixel "$(screenshot hand-over)" 1000 500 "$red" 2 "the pop-up after the hand-over"
end_process "$popup"

begin_case "shade: raised over while a window lives a few milliseconds, it is back above every time"
# Each round a window raises itself over the shade while another is mapped and destroyed 0 to 3 ms
# later; a restack of the shade above that one reaches the server after it is gone, and is refused.
(while :; do xdotool mousemove 200 310; sleep 0.02; xdotool mousemove 200 300; sleep 0.02; done) &
mover=$!
on_cleanup "kill $mover 2>/dev/null || true"
start_x11_window racer "300x200+100+450" 00ff00 --race 200 "$guide"
wait_until "grep -q '^placed' '$X11_WINDOW_LOG'" 60 || fail "the race did not end"
kill "$mover" 2>/dev/null || true
note "$(grep -c 'above again' "$X11_WINDOW_LOG") rounds, the slowest back in $(awk '/above again/ { if ($6 > m) m = $6 } END { print m + 0 }' "$X11_WINDOW_LOG") ms"
assert_eq "placed 200 of 200" "$(tail -n1 "$X11_WINDOW_LOG")" "rounds that ended with the shade above the raised window"
stop_app
assert_not_signalled

begin_case "rectangle: the band tint made by TYPE shows under an open pop-up"
# Type 2 with the pointer at Y 400: a 144-row strip from 328, its TYPE button at 552..607 across and
# 440 to 471 down; type 3 adds the tint over rows 375 to 424 on a window of its own.
write_pref Rectangle 0 32 0 0 0x3366cc 40 2 100 0
move_pointer 900 400
launch_app
wait_for_pixel rectangle 640 379 "51 102 204" 8 5 >/dev/null
wait_screen_still
start_x11_window popup "200x40+900+380" ff0000 --override-redirect
popup=$SPAWNED_PID
before=$(app_windows | sort)
watch_root_reports type
key_down alt
click 580 456
key_up alt
wait_until '[[ $(read_pref_field RectangleType) == 3 ]]' 3 || fail "TYPE stored type $(read_pref_field RectangleType), not 3"
tint=
wait_until 'tint=$(comm -13 <(echo "$before") <(app_windows | sort) | head -n1); [[ -n "$tint" ]]' 3 || fail "no tint window after TYPE"
move_pointer 300 400
wait_screen_still
assert_pixel "$(screenshot type-3)" 1000 400 "$red" 2 "the pop-up over the band's tint"
assert_eq "ConfigureNotify MapNotify" "$(root_reports type "$tint" | grep -E -m2 'ConfigureNotify|MapNotify' | tr '\n' ' ' | sed 's/ $//')" \
  "the tint window's first restack and its mapping"
end_process "$popup"
stop_app
assert_not_signalled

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
