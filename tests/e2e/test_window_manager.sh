#!/usr/bin/env bash
# The guides' controls, keyboard and stacking under openbox in its default configuration, which
# binds Alt+drag to moving windows (see window_manager_cases.sh).
E2E_WM=openbox
source "$(dirname "$0")/window_manager_cases.sh"
