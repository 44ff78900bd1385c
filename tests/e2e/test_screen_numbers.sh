#!/usr/bin/env bash
# Three screens side by side, the shade on the second: when the second goes away and is plugged in
# again, the shade is on it again, and so it is after a restart: a screen's number does not depend
# on the order in which the screens were plugged in.
source "$(dirname "$0")/lib.sh"
start_desktop 3840x800

# One X screen shown as three monitors, set up from left to right, the first the primary.
monitor() { # NAME LEFT [OUTPUT]
  xrandr --setmonitor "e2e-$1" "1280/300x800/200+$2+0" "${3:-none}" >/dev/null
}
monitor first 0 screen
monitor second 1280
monitor third 2560

tinted=$(awk 'BEGIN { a = 155 / 255; printf "%d %d %d\n", 128 + (51 - 128) * a + 0.5, 128 + (102 - 128) * a + 0.5, 128 + (204 - 128) * a + 0.5 }')
write_pref Shade 0x3366cc 40 0 0 0 32 0 100 1
stored=$(pref_hex)
move_pointer 1900 400

# shade_on LABEL X — the shade tints the monitor around X above the band, and neither of the others.
shade_on() {
  local x on=$2 pixels=()
  for x in 640 1920 3200; do
    if ((x == on)); then pixels+=("$x" 50 "$tinted" 10); else pixels+=("$x" 50 "$DESKTOP_GREY" 8); fi
  done
  wait_for_pixels "$1" 5 "${pixels[@]}" >/dev/null
}

begin_case "the shade opens on the second screen"
launch_app
shade_on opened 1920

begin_case "the second screen goes away: the third is the second screen now"
xrandr --delmonitor e2e-second
shade_on second-away 3200

begin_case "the second screen comes back: the shade is on it again"
monitor second 1280
shade_on second-back 1920
assert_eq "$stored" "$(pref_hex)" "the settings file after the screens changed"

begin_case "started afresh after the screens changed, the shade opens on the second screen"
stop_app
launch_app
shade_on restarted 1920

stop_app
assert_not_signalled
