#!/usr/bin/env bash
# The installed program: the launcher found on the PATH, as the desktop entry runs it, starts the
# program from its installed bundle, and its glasses icon stands in the tray.
# The build is installed into a scratch prefix; E2E_INSTALLED_PREFIX=/usr checks an installation
# that is already there instead (the Debian package's, say).
source "$(dirname "$0")/lib.sh"

prefix=${E2E_INSTALLED_PREFIX:-}
if [[ -z "$prefix" ]]; then
  prefix=$E2E_TMP/usr
  cmake --install "$E2E_BUILD_DIR" --prefix "$prefix" >"$TEST_RESULTS/install.log"
fi
APP_BIN=$(PATH=$prefix/bin command -v orvalentique) || fail "no orvalentique launcher in $prefix/bin"
note "launcher $APP_BIN"

start_desktop
# A stored empty kind: no first-run window and no guide at start, so the tray item is all there is.
write_pref '' 0x000000 40

begin_case "the installed launcher starts the program and its icon stands in the tray"
launch_app
wait_until '[[ -n "$(tray_icons)" ]]' 5 || fail "no icon docked in the tray; stderr: $(_e2e_head "$APP_STDERR")"
assert_app_running
# The launcher hands over its process to the program, so the docked icon is the program's.
icon=$(tray_icons | head -n1)
assert_true "the docked icon is not the program's" grep -qx "$icon" <<<"$(xdotool search --pid "$APP_PID")"
read -r x y w h <<<"$(window_geometry "$icon")"
shot=$(screenshot tray)
# The glasses come from the installed bundle's pictures: without them the icon would be blank.
dark=$(count_pixels "$shot" "$x" "$y" "$w" "$h" "0 0 0" 40)
((dark >= 30)) || fail "the glasses are not drawn in the icon: $dark dark pixels in ${w}x$h at $x,$y"
stop_app
assert_not_signalled
