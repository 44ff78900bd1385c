#!/usr/bin/env bash
# A window manager's own menus stay above the guides and untinted: openbox makes its desktop menu,
# their submenus and its window menu ordinary windows of its own rather than override-redirect ones.
# Its frames stay under the guides, and the guide and an open menu do not restack each other while
# the pointer moves over the menu. A window manager that takes over from it while the guide shows
# (icewm, whose frames are override-redirect and hold their client deeper) is followed, and so is
# openbox taking over again.
source "$(dirname "$0")/lib.sh"
start_desktop --wm

white="255 255 255"
tinted_at() { ! colour_near "$DESKTOP_GREY" "$(live_pixel "$1" "$2")" 8; }

write_pref Shade 0x3366cc 40
move_pointer 400 300
launch_app
wait_until 'tinted_at 1000 700' 5 || fail "the shade guide did not show"
wait_screen_still
guide=$(guide_window)

begin_case "the desktop menu and its submenu open above the shade"
# A right click in the clear band reaches the desktop beneath: openbox opens its menu there, from
# 400,300 down to about 518,466; "Debian", its third entry, opens a submenu to its right, from
# about 517,338 to 652,376.
click 400 300 3
shot=$(wait_for_pixel desktop-menu 460 460 "$white" 0 3)
assert_pixel "$shot" 500 400 "$white" 0 "the desktop menu over the tinted part"
move_pointer 450 345
shot=$(wait_for_pixel submenu 620 356 "$white" 0 3)
assert_pixel "$shot" 460 460 "$white" 0 "the desktop menu beside its submenu"
tinted_at 1000 700 || fail "the shade went while the menu was open"

begin_case "the guide and the open menu do not restack each other while the pointer moves"
watch_root_reports restacks
for y in 310 330 350 370 390 410 430 450 430 410 390 370 350 330 310; do
  move_pointer 450 "$y"
  sleep 0.1
done
root_reports_caught_up restacks
restacks=$(root_reports restacks "$guide" | grep -c ConfigureNotify || true)
note "$restacks restacks of the guide in 1.5 s"
# Moving the band resizes nothing; the only report allowed would be a single placement.
((restacks <= 1)) || fail "the guide was restacked $restacks times while the menu was open"
press_key Escape
press_key Escape

begin_case "a frame mapped later goes under the guide, and its window menu above it"
spawn late xev -geometry 200x150+700+450 -name e2e-late
wait_until '[[ -n "$(find_windows_by_name "^e2e-late$")" ]]' 5 || fail "the late window did not appear"
late=$(find_windows_by_name '^e2e-late$' | head -n1)
wait_screen_still
read -r lx ly lw lh <<<"$(window_geometry "$late")"
assert_pixel_not "$(screenshot late-window)" $((lx + lw / 2)) $((ly + lh / 2)) "$white" 8 "the late window is not tinted"
xdotool windowactivate --sync "$late" 2>/dev/null || true
# openbox opens the window menu on Alt+space, at the window's top left.
press_key alt+space
shot=$(wait_for_pixel window-menu $((lx + 60)) $((ly + lh - 5)) "$white" 0 3)
press_key Escape

begin_case "a window manager that takes over while the guide shows: its frames under, its menu above"
ICEWM_PRIVCFG=$(icewm_preferences) spawn icewm icewm --replace
icewm=$SPAWNED_PID
wait_until '! _e2e_alive "$WM_PID"' 5 || fail "openbox did not hand over to icewm"
# icewm frames the late window anew: tinted once the guide has learnt its frame.
wait_until 'read -r lx ly lw lh <<<"$(window_geometry "$late")"; ! colour_near "$(live_pixel $((lx + lw / 2)) $((ly + lh / 2)))" "$white" 8' 3 ||
  fail "the late window is untinted under icewm"
# icewm opens its desktop menu at the press, down to about 543,530, in grey 215.
click 400 300 3
wait_for_pixel icewm-menu 530 420 "215 215 215" 0 3 >/dev/null
press_key Escape

# openbox keeps its own windows, among them those above which it stacks its menus, together with
# its frames: taking over, it puts them all under the guide.
begin_case "openbox taking over again while the guide shows: its menu above"
icewm_check=$(xprop -root _NET_SUPPORTING_WM_CHECK)
spawn openbox-again openbox --replace --sm-disable
wait_until '! _e2e_alive "$icewm"' 5 || fail "icewm did not hand over to openbox"
wait_until '[[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" != "$icewm_check" ]]' 5 ||
  fail "openbox did not name itself on the root"
click 400 300 3
wait_for_pixel openbox-menu-again 460 460 "$white" 0 3 >/dev/null
assert_app_running
stop_app
assert_not_signalled
