#!/usr/bin/env bash
# Two screens, the guide on the second, taller one: when that screen goes away the guide moves to
# the first with its band held within it, and when it comes back the guide is on it again with the
# band as stored; a screen that gets lower keeps the guide covering it, its band held within it.
# The settings file is not touched by any of these.
source "$(dirname "$0")/lib.sh"
start_desktop 2560x1024

# One X screen shown as two monitors, as a second screen plugged in beside the first: the first
# (the primary) 1280x600 at the left, the second 1280x1024 right of it. Qt sees each monitor as a
# screen. Outside the monitors the framebuffer still shows whatever lies there.
first_monitor() { xrandr --setmonitor e2e-first 1280/300x600/200+0+0 screen; }
second_monitor() { xrandr --setmonitor e2e-second 1280/300x1024/200+1280+0 none; }
first_monitor >/dev/null
second_monitor >/dev/null

colour="51 102 204" # 0x3366cc at transparency 100 over the grey desktop
tinted=$(awk 'BEGIN { a = 155 / 255; printf "%d %d %d\n", 128 + (51 - 128) * a + 0.5, 128 + (102 - 128) * a + 0.5, 128 + (204 - 128) * a + 0.5 }')

# A band of 700 rows fits the second screen (1024 - 200) but not the first (600 - 200 = 400).
write_pref Shade 0x3366cc 700 0 0 0 32 0 100 1
stored=$(pref_hex)
move_pointer 1900 300
launch_app

begin_case "the shade opens on the second screen with its stored band"
# The band is 700 rows around the pointer's line: rows -50 to 649.
wait_for_pixel shown 1900 800 "$tinted" 10 5 >/dev/null
wait_screen_still
shot=$(wait_for_pixels on-second 3 1900 300 "$DESKTOP_GREY" 8 1900 640 "$DESKTOP_GREY" 8 1900 660 "$tinted" 10)
assert_pixel "$shot" 640 50 "$DESKTOP_GREY" 8 "the first screen, which the guide does not cover"

begin_case "the second screen goes away: the shade moves to the first, its band held within it"
xrandr --delmonitor e2e-second
# Held to 400 rows around the pointer's line: rows 100 to 499, tinted above and below.
shot=$(wait_for_pixels on-first 3 640 50 "$tinted" 10 640 300 "$DESKTOP_GREY" 8 640 560 "$tinted" 10)
assert_pixel "$shot" 640 110 "$DESKTOP_GREY" 8 "inside the held band, near its top"
assert_pixel "$shot" 640 490 "$DESKTOP_GREY" 8 "inside the held band, near its bottom"
assert_app_running
assert_eq "$stored" "$(pref_hex)" "the settings file after the move"

begin_case "the second screen comes back: the shade is on it again with its stored band"
second_monitor >/dev/null
shot=$(wait_for_pixels back-on-second 3 1900 300 "$DESKTOP_GREY" 8 1900 640 "$DESKTOP_GREY" 8 1900 660 "$tinted" 10 \
  640 50 "$DESKTOP_GREY" 8)
assert_eq "$stored" "$(pref_hex)" "the settings file after the return"

begin_case "the screen the shade is on gets lower: the shade covers it as it is, its band held within it"
# Without the monitors the X screen is one screen again, 2560x1024, with room for the whole band.
xrandr --delmonitor e2e-second
xrandr --delmonitor e2e-first
move_pointer 640 300
wait_for_pixels one-screen 3 640 600 "$DESKTOP_GREY" 8 640 800 "$tinted" 10 >/dev/null
# A lower mode for the screen's output, as a monitor switched to another resolution.
xrandr --newmode e2e-low 0 2560 2560 2560 2560 600 600 600 600
xrandr --addmode screen e2e-low
xrandr --output screen --mode e2e-low
wait_for_pixels lower 3 640 50 "$tinted" 10 640 300 "$DESKTOP_GREY" 8 640 560 "$tinted" 10 >/dev/null
assert_eq "$stored" "$(pref_hex)" "the settings file after the screen got lower"

stop_app
assert_not_signalled
