#!/usr/bin/env bash
# The stacking of the program's floating windows against a real X server, with the program's own
# stacking code driven step by step (e2e_x11_stacking): a restack that the server refuses because
# its sibling lived only a few milliseconds is followed by the place learnt again while a refused
# request of the input alarm's is only told, a window handed back to the root where it was (which
# the server puts on top) is covered again, a window manager's own ordinary windows stay above the
# guides while its frames go below, however deep they hold their client, and a window manager named
# on the root is believed only where its window names itself.
source "$(dirname "$0")/lib.sh"
start_desktop --no-tray --no-compositor

begin_case "the program's stacking against the X server"
"$E2E_BUILD_DIR/tests/e2e_x11_stacking" >"$TEST_RESULTS/x11_stacking.log" 2>&1 ||
  fail "e2e_x11_stacking failed: $(grep -E 'Failure|FAILED|Expected|Which is' "$TEST_RESULTS/x11_stacking.log" | head -n 12)"
grep -E '^\[  PASSED' "$TEST_RESULTS/x11_stacking.log"
