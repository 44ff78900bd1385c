#!/usr/bin/env bash
# On a Wayland session the program says once, before any guide opens, what the guides can follow
# there, and then runs on as on X11; later starts with the same settings folder go straight on.
# An X11 session is told nothing.
source "$(dirname "$0")/lib.sh"
start_desktop

notice_flag=$XDG_CONFIG_HOME/OrvalentiqueWaylandNoticeSeen
# Far from the pointer, so that the shade's tint covers it once the guide is up.
far_x=1000
far_y=700

# The program's mapped dialog windows: the message box and nothing else (guides and the tray
# icon are not dialogs).
message_boxes() {
  local window
  for window in $(app_windows); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$window"
  done
  return 0
}
shade_shown() { ! colour_near "$(live_pixel $far_x $far_y)" "$DESKTOP_GREY"; }

# Starts the program with ARGS as its environment and waits for the stored shade guide to show
# without any message first.
expect_guide_without_notice() {
  launch_app "$@"
  wait_until shade_shown 5 || fail "the stored shade guide did not show ($*)"
  assert_eq "" "$(message_boxes)" "a message box came up ($*)"
  stop_app
  assert_not_signalled
}

write_pref Shade 0x3366cc 40
stored=$(pref_hex)
move_pointer 200 300

begin_case "an X11 session is told nothing"
expect_guide_without_notice XDG_SESSION_TYPE=x11
assert_no_file "$notice_flag" "the notice's flag after an X11 session"

begin_case "a Wayland session is told once, before the guide opens"
launch_app WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland
wait_until '[[ -n "$(message_boxes)" ]]' 5 || fail "no message box came up"
box=$(message_boxes | head -n1)
assert_eq Orvalentique "$(window_name "$box")" "the message box's title"
screenshot notice >/dev/null
assert_false "the guide opened behind the message" shade_shown
read -r bx by bw bh <<<"$(window_geometry "$box")"
move_pointer $((bx + bw / 2)) $((by + bh / 2))
press_key Return
wait_until '[[ -z "$(message_boxes)" ]]' 3 || fail "Return did not close the message box"
wait_until shade_shown 5 || fail "the stored shade guide did not show after the message"
assert_file_exists "$notice_flag" "the notice's flag"
assert_eq "$stored" "$(pref_hex)" "the preferences file after the notice"
stop_app
assert_not_signalled

begin_case "the next Wayland start goes straight to the guide"
move_pointer 200 300
expect_guide_without_notice WAYLAND_DISPLAY=wayland-e2e
expect_guide_without_notice XDG_SESSION_TYPE=wayland
assert_eq "$stored" "$(pref_hex)" "the preferences file after the later starts"
