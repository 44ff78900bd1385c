#!/usr/bin/env bash
# The guides' controls, keyboard and stacking under xfwm4, Xfce's window manager, which binds
# Alt+drag to moving windows too (see window_manager_cases.sh).
E2E_WM=xfwm4
source "$(dirname "$0")/window_manager_cases.sh"
