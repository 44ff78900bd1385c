#!/usr/bin/env bash
# Installs what building and running Orvalentique needs on Debian 12, when it is missing.
#   scripts/setup.sh          build and run
#   scripts/setup.sh --tests  also what the tests need (a virtual X desktop for the end-to-end tests,
#                             clang and its libFuzzer for the fuzz targets)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev libxcb-shape0-dev libxcb-sync-dev libxcb-xfixes0-dev
  fonts-dejavu-core
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    xvfb xcompmgr trayer xdotool x11-utils x11-xserver-utils imagemagick strace
    openbox xfwm4 icewm dbus-daemon
    menu # openbox's desktop menu has its Debian submenu only with it (test_window_manager_menus)
    desktop-file-utils dpkg-dev file
    clang-14 libclang-rt-14-dev
  )
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The menu package builds its menus after dpkg has finished, in the background: wait for that, so
# that the window managers' menus are whole once this script returns.
if [[ " ${missing[*]} " == *" menu "* ]]; then
  timeout 120 sh -c 'while pgrep -x update-menus >/dev/null; do sleep 0.2; done' || true
  "${sudo_cmd[@]}" update-menus
fi
