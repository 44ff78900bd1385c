#!/usr/bin/env bash
# The guides' controls, keyboard and stacking under icewm, which binds Alt+drag to moving windows
# too, makes its frames override-redirect and holds each client two windows down in its frame (see
# window_manager_cases.sh).
E2E_WM=icewm
source "$(dirname "$0")/window_manager_cases.sh"
