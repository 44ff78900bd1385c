#!/usr/bin/env bash
# The shade guide as a user sees it: the screen tinted in the stored colour with a clear band on
# the pointer's line that follows the pointer; Option (Alt) alone draws the menu, Alt with Shift
# does not; a click in the clear band reaches the window beneath, a click on the tint does not.
source "$(dirname "$0")/lib.sh"
start_desktop

colour="51 102 204" # 0x3366cc
band_height=40
transparency=100

# What the compositor shows where the guide covers the bare desktop with the colour at mask
# opacity (255 - grey) / 255 and window opacity (255 - transparency) / 255.
over_desktop() { # "R G B" MASK_GREY
  local -a c
  read -r -a c <<<"$1"
  local grey=${DESKTOP_GREY%% *}
  awk -v r="${c[0]}" -v g="${c[1]}" -v b="${c[2]}" -v d="$grey" -v m="$2" -v t="$transparency" 'BEGIN {
    a = (255 - m) / 255 * (255 - t) / 255
    printf "%d %d %d\n", d + (r - d) * a + 0.5, d + (g - d) * a + 0.5, d + (b - d) * a + 0.5 }'
}
tinted=$(over_desktop "$colour" 0)
menu_line=$(over_desktop "$colour" "$transparency") # the menu's outlines are grey T in the mask

# A window beneath the guide that counts the presses it gets; mapped first, so the guide is above.
start_click_probe 100 250 300 150

write_pref Shade 0x3366cc "$band_height" 0 0 0 32 0 "$transparency" 0
move_pointer 200 300
launch_app

begin_case "band on the pointer's line, the rest tinted"
# Band top is the pointer's Y less half the band: 280 to 319. The guide shows itself, flips over
# once (0.1 s after it opened, for 0.5 s), and then stands.
wait_for_pixel shown 1000 700 "$tinted" 10 5 >/dev/null
wait_screen_still
shot=$(wait_for_pixel band-300 640 300 "$DESKTOP_GREY" 8 3)
assert_app_running
assert_pixel "$shot" 640 282 "$DESKTOP_GREY" 8 "inside the band, near its top"
assert_pixel "$shot" 640 317 "$DESKTOP_GREY" 8 "inside the band, near its bottom"
assert_pixel "$shot" 640 276 "$tinted" 10 "just above the band"
assert_pixel "$shot" 640 323 "$tinted" 10 "just below the band"
assert_pixel "$shot" 640 100 "$tinted" 10 "far above the band"
assert_pixel "$shot" 1000 700 "$tinted" 10 "far below the band"

begin_case "band follows the pointer"
# The whole change at once: the new band clear from its top row to its bottom row, the old band
# tinted again across the screen.
move_pointer 900 500
wait_for_pixels band-500 3 \
  640 500 "$DESKTOP_GREY" 8 640 482 "$DESKTOP_GREY" 8 640 517 "$DESKTOP_GREY" 8 100 500 "$DESKTOP_GREY" 8 \
  640 300 "$tinted" 10 640 282 "$tinted" 10 640 317 "$tinted" 10 1180 300 "$tinted" 10 >/dev/null
move_pointer 200 300
wait_for_pixels band-back 3 \
  640 300 "$DESKTOP_GREY" 8 640 282 "$DESKTOP_GREY" 8 640 317 "$DESKTOP_GREY" 8 \
  640 500 "$tinted" 10 640 482 "$tinted" 10 640 517 "$tinted" 10 >/dev/null

begin_case "a window mapped after the guide goes under it"
# No window manager here: a window mapped later lies above the guide until the guide rises again.
spawn late xev -geometry 200x150+900+550 -name e2e-late
wait_until '[[ -n "$(find_windows_by_name "^e2e-late$")" ]]' 5 || fail "the late window did not appear"
wait_until '! colour_near "$(live_pixel 1000 625)" "255 255 255" 8' 3 || fail "the late window is not under the tint"
end_process "$SPAWNED_PID"

# The menu stands around the band: up-arrow anchor MX = 640 - 16 = 624, MY = 280 - 32 = 248;
# the OFF box's left outline is x 464..468, y 218..268.
off_x=466
off_y=245
begin_case "Alt alone draws the menu"
shot=$(screenshot no-menu)
assert_pixel "$shot" $off_x $off_y "$tinted" 10 "OFF box before Alt"
key_down alt
shot=$(wait_for_pixel menu $off_x $off_y "$menu_line" 10 3)
assert_pixel "$shot" 640 300 "$DESKTOP_GREY" 8 "band under the menu"
key_up alt
wait_for_pixel menu-gone $off_x $off_y "$tinted" 10 3 >/dev/null

begin_case "Alt with Shift draws no menu"
key_down alt shift
sleep 0.5
shot=$(screenshot alt-shift)
assert_pixel "$shot" $off_x $off_y "$tinted" 10 "OFF box with Alt and Shift"
key_up alt shift

begin_case "a click in the clear band reaches the window beneath"
before=$(probe_presses)
click 200 300
wait_until "(( \$(probe_presses) == before + 1 ))" 3 || fail "the probe did not get the click in the band"

begin_case "a click on the tint does not"
# While Alt alone is held the band stands still, so the pointer can reach the tint.
key_down alt
wait_for_pixel menu-for-click $off_x $off_y "$menu_line" 10 3 >/dev/null
before=$(probe_presses)
click 200 380
sleep 0.5
assert_eq "$before" "$(probe_presses)" "presses the probe got through the tint"
key_up alt
assert_app_running

stop_app
assert_not_signalled

# A damaged settings file: a band of -32768 rows would make the shade one window over the whole
# screen that takes every click, and one of 32767 rows could not be drawn. They read as the
# lowest band (15 rows) and the highest this screen allows (800 - 200 rows), each around the
# pointer's line.
for stored in -32768 32767; do
  begin_case "a stored band of $stored rows shows around the pointer and lets clicks through"
  if ((stored < 0)); then tinted_row=330; else tinted_row=700; fi
  write_pref Shade 0x3366cc "$stored" 0 0 0 32 0 "$transparency" 0
  move_pointer 200 300
  launch_app
  wait_for_pixel "band$stored-shown" 1000 "$tinted_row" "$tinted" 10 5 >/dev/null
  wait_screen_still
  shot=$(wait_for_pixel "band$stored" 640 300 "$DESKTOP_GREY" 8 3)
  assert_pixel "$shot" 640 "$tinted_row" "$tinted" 10 "outside the band"
  before=$(probe_presses)
  click 200 300
  wait_until "(( \$(probe_presses) == before + 1 ))" 3 || fail "the probe did not get the click in the band"
  stop_app
  assert_not_signalled
done
