#!/usr/bin/env bash
# On a desktop without a compositing manager the guides cannot be seen through: the shade's band
# still shows the window beneath and its tint is solid, the underline's clear rows show the window
# beneath, and the program says once in the run why the tints are solid. The strips' soft edges
# and hints keep the guide colour, shown as a stipple of as many pixels as their alpha asks, so
# that over lines of real text the lines beside the underline and the rectangle guide keep their
# letters readable. A compositing manager that starts or stops while a guide is shown is followed.
# The rectangle guide's band tint is left out rather than drawn solid over the line being read. A
# run that starts with a compositing manager follows it when it stops, and an X server that goes
# away, taking its compositing manager with it, is not taken for a desktop without one.
source "$(dirname "$0")/lib.sh"
start_desktop --no-compositor

colour="51 102 204" # 0x3366cc
white="255 255 255"
notice_line="^orvalentique: no compositing manager runs on this desktop.*such as picom"

# A white window beneath the guides, plain white from X 170 to 889 (left of that its border and a
# framed square); without a compositor the bare desktop is black.
start_click_probe 100 200 800 300

# The pixels of a screenshot's area that are neither the window beneath nor the guide colour:
# a translucent pixel darkened or blended.
mixed_pixels() { # FILE X Y W H
  echo $(($4 * $5 - $(count_pixels "$1" "$2" "$3" "$4" "$5" "$white" 0) - $(count_pixels "$1" "$2" "$3" "$4" "$5" "$colour" 3)))
}

# Of the letters' ink (the dark pixels) in an area of the reference screenshot, the per cent that
# a screenshot still shows unchanged: "LEAST OVERALL ROWS", LEAST the lowest of the rows with 8
# pixels of ink or more, OVERALL over the whole area, ROWS how many rows have that much ink.
ink_kept() { # REFERENCE SHOT X Y W H
  local crop=(-crop "${5}x${6}+${3}+${4}" +repage -depth 8 rgb:-)
  paste <("$CONVERT" "$1" "${crop[@]}" | od -An -tu1 -v -w3) <("$CONVERT" "$2" "${crop[@]}" | od -An -tu1 -v -w3) |
    awk -v w="$5" '
      function abs(v) { return v < 0 ? -v : v }
      $1 + $2 + $3 < 300 {
        row = int((NR - 1) / w); ink[row]++; all++
        if (abs($1 - $4) <= 8 && abs($2 - $5) <= 8 && abs($3 - $6) <= 8) { kept[row]++; keptAll++ }
      }
      END {
        least = 100
        for (r in ink) if (ink[r] >= 8) { rows++; p = int(100 * kept[r] / ink[r]); if (p < least) least = p }
        printf "%d %d %d\n", least, all ? int(100 * keptAll / all) : 0, rows
      }'
}

# Pixels of the guide colour in a screenshot's area whose right neighbour is of it too.
colour_pairs() { # FILE X Y W H
  local -a c
  read -r -a c <<<"$colour"
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
    awk -v w="$4" -v r="${c[0]}" -v g="${c[1]}" -v b="${c[2]}" '
      function abs(v) { return v < 0 ? -v : v }
      { guide = abs($1 - r) <= 3 && abs($2 - g) <= 3 && abs($3 - b) <= 3
        if (guide && was && (NR - 1) % w != 0) pairs++
        was = guide }
      END { print pairs + 0 }'
}

# assert_readable REFERENCE SHOT Y WHAT — the text line at Y keeps at least a quarter of the ink of
# each of its rows, and half of its ink overall: its rows from Y + 3 down to the next line (its
# first rows hold no ink of its own, only the tails of the line above), X 100 to 1099.
assert_readable() {
  local least overall rows
  read -r least overall rows <<<"$(ink_kept "$1" "$2" 100 $(($3 + 3)) 1000 17)"
  note "$4: $least% of the ink of its least kept row, $overall% overall, over $rows rows"
  ((rows >= 10)) || fail "$4: only $rows rows of ink in the reference"
  ((least >= 25 && overall >= 50)) || fail "$4 is hidden: $least% of its least kept row's ink shows, $overall% of all (see $2)"
}

begin_case "the shade's band shows the window beneath, the tint is solid, and it is said why"
write_pref Shade 0x3366cc 40 0x3366cc # the underline in the same colour
move_pointer 300 300
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing (stderr: $(_e2e_head "$APP_STDERR"))"
screenshot message >/dev/null
answer_message_box
move_pointer 300 300
shot=$(wait_for_pixels shade 5 500 300 "$white" 0 500 450 "$colour" 0 1000 700 "$colour" 0)
assert_pixel "$shot" 500 282 "$white" 0 "the band's top row over the window beneath"
assert_pixel "$shot" 500 317 "$white" 0 "the band's bottom row over the window beneath"
assert_eq 1 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"

begin_case "the underline's clear rows show the window beneath; nothing is said again"
open_status_menu
choose_from_status_menu 2
move_pointer 300 300
guide=
wait_until 'guide=$(app_windows | while read -r id; do read -r x y w h <<<"$(window_geometry "$id")"; ((w == DESKTOP_WIDTH)) && echo "$id"; done); [[ -n "$guide" ]]' 5 ||
  fail "Underline Guide from the status menu did not open the guide"
wait_until '(( $(window_geometry "$guide" | cut -d" " -f2) < 300 ))' 3 || fail "the underline did not come to the pointer"
wait_screen_still
read -r gx gy gw gh <<<"$(window_geometry "$guide")"
shot=$(screenshot underline)
# The strip is 42 rows high: clear above row 17, where the underline starts.
assert_pixel "$shot" 500 $((gy + 1)) "$white" 0 "the strip's clear top row"
assert_pixel "$shot" 500 $((gy + 15)) "$white" 0 "the strip's last clear row"
assert_pixel_not "$shot" 500 $((gy + 18)) "$white" 8 "the underline"
assert_false "a second message in the same run" message_box
assert_eq 1 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"

begin_case "the underline's soft band and hint keep the guide colour, stippled where faint, over the window beneath"
# The soft band runs from row 17 to row 36, fainter row by row: its first three rows show whole, row
# 26, a little over a quarter opaque, shows a quarter of its pixels, and its last four none. The
# hint lies over the band's lower rows at the left.
for row in 17 19; do assert_pixel "$shot" 500 $((gy + row)) "$colour" 3 "the soft band's row $row"; done
shown=$(count_pixels "$shot" 170 $((gy + 26)) 720 1 "$colour" 3)
((shown >= 135 && shown <= 225)) || fail "the soft band's row 26 shows $shown of 720 pixels"
for row in 33 36; do assert_pixel "$shot" 500 $((gy + row)) "$white" 0 "the soft band's faint row $row"; done
assert_eq 0 "$(mixed_pixels "$shot" 170 "$gy" 720 "$gh")" "pixels of the strip neither the window beneath nor the guide colour"
(($(count_pixels "$shot" 100 $((gy + 27)) 300 $((gh - 27)) "$colour" 3) >= 50)) || fail "no hint over the soft band's faint rows"

begin_case "a compositing manager that starts blends the soft band again; once it stops it is stippled again"
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
wait_until '! colour_near "$(live_pixel 500 $((gy + 30)))" "$white" 8 && ! colour_near "$(live_pixel 500 $((gy + 20)))" "$colour" 8' 5 ||
  fail "the soft band reads $(live_pixel 500 $((gy + 20))) and $(live_pixel 500 $((gy + 30))) with a compositor"
end_process "$compositor"
wait_for_pixels underline-again 5 500 $((gy + 18)) "$colour" 3 500 $((gy + 34)) "$white" 0 >/dev/null

begin_case "a compositing manager that starts blends the guide; once it stops the band is clear again"
open_status_menu
choose_from_status_menu 1
move_pointer 300 300
wait_for_pixels shade-again 5 500 300 "$white" 0 500 450 "$colour" 0 >/dev/null
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
# Over the white window the tint is now lighter than the solid colour.
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
# The band moves under the compositor, then stays still while the compositor goes.
move_pointer 300 400
wait_until 'colour_near "$(live_pixel 500 400)" "$white" 0' 3 || fail "the band did not follow the pointer"
wait_screen_still
end_process "$compositor"
wait_for_pixels no-compositor-again 5 500 400 "$white" 0 500 300 "$colour" 0 >/dev/null
assert_app_running
stop_app
assert_not_signalled

begin_case "the rectangle guide's fades and hint keep the guide colour, stippled where faint, over the window beneath"
# Type 2: fading bands above and below the band, and a frame around it. With the pointer at Y 300
# the 144-row strip starts at 228 and the band runs from 280 to 319; the fades run from 260 to 279
# and from 320 to 339, their three rows next to the band whole, the rows 10 away a quarter shown,
# the farthest four rows not at all. The hint is centred at the strip's top.
write_pref Rectangle 0 32 0 0 0x3366cc 40 2 100 0
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 300 300
shot=$(wait_for_pixels fades 5 500 300 "$white" 0 500 279 "$colour" 3 500 320 "$colour" 3)
for row in 277 322; do assert_pixel "$shot" 500 $row "$colour" 3 "the fade's row $row, next to the band"; done
for row in 270 329; do
  shown=$(count_pixels "$shot" 170 $row 720 1 "$colour" 3)
  ((shown >= 135 && shown <= 225)) || fail "the fade's row $row shows $shown of 720 pixels"
done
for row in 260 263 336 339; do assert_pixel "$shot" 500 $row "$white" 0 "the fade's faint row $row"; done
assert_eq 0 "$(mixed_pixels "$shot" 170 228 720 144)" "pixels of the strip neither the window beneath nor the guide colour"
(($(count_pixels "$shot" 440 228 400 24 "$colour" 3) >= 50)) || fail "no hint at the strip's top"
stop_app
assert_not_signalled

begin_case "the rectangle guide's band tint, which cannot be seen through, leaves the band clear"
# Type 4: a frame around the band, and a tint over it on a window of its own.
write_pref Rectangle 0 32 0 0 0x3366cc 40 4 100 0
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 300 300
# The frame's rows are 275 and 324 once the strip has come to the pointer.
shot=$(wait_for_pixels rectangle 5 500 300 "$white" 0 500 290 "$white" 0 500 310 "$white" 0 500 275 "$colour" 0 500 324 "$colour" 0)
(($(count_pixels "$shot" 500 240 1 120 "$colour" 0) >= 2)) || fail "no frame above and below the band in column 500"
stop_app
assert_not_signalled

begin_case "over lines of text, the lines beside the underline's soft band and the rectangle guide's fades and hint stay readable"
# Black 17-pixel text on white, a line every 20 rows from Y 520, its ink from 3 rows below the
# line's top to the next line's first row. The screen as it is without a guide is the reference.
spawn text "$E2E_BUILD_DIR/tests/e2e_text_window" 1000x140+100+520
text_window=$SPAWNED_PID
wait_until "grep -q '^shown' '$TEST_RESULTS/text.log' 2>/dev/null" 5 || fail "the text window did not show"
assert_eq "line 520 536 540" "$(grep -m1 '^line' "$TEST_RESULTS/text.log")" "the text window's first line"
text_shown() { (($(count_pixels "$1" 100 520 1000 140 "0 0 0" 60) > 1000)); }
wait_until 'text_shown "$(screenshot text)"' 5 || fail "no text on the screen"
reference=$TEST_RESULTS/text.png
# The underline under the line at 540, its soft band from 557 (the baseline's next row) over the
# line at 560.
write_pref Underline 0x3366cc 40 0x3366cc 0
move_pointer 600 552
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 600 552
wait_until 'guide=$(guide_window) && [[ "$(window_geometry "$guide" | cut -d" " -f2)" == 540 ]]' 5 ||
  fail "the underline did not come to the line at 540"
wait_screen_still
shot=$(screenshot text-underline)
assert_readable "$reference" "$shot" 560 "the line under the soft band"
stop_app
assert_not_signalled
# Type 0: the fades only. A 37-row band from 563 shows the lines at 560 and 580 whole; the fades
# lie over the lines at 540 and 600, and the hint, 47 rows above the band, over the line at 520.
write_pref Rectangle 0 32 0 0 0x3366cc 37 0 100 0
move_pointer 600 582
launch_app
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing in the new run"
answer_message_box
move_pointer 600 582
wait_until 'guide=$(guide_window) && [[ "$(window_geometry "$guide" | cut -d" " -f2)" == 511 ]]' 5 ||
  fail "the rectangle guide did not come to the band at 563: $(window_geometry "$(guide_window)")"
wait_screen_still
shot=$(screenshot text-rectangle)
assert_readable "$reference" "$shot" 540 "the line above the band"
assert_readable "$reference" "$shot" 600 "the line below the band"
assert_readable "$reference" "$shot" 520 "the line under the hint"
# The hint, less than half opaque, over the line at 520: no two of its pixels side by side.
(($(count_pixels "$shot" 440 511 400 24 "$colour" 3) >= 50)) || fail "no hint at the strip's top"
assert_eq 0 "$(colour_pairs "$shot" 440 511 400 24)" "pixels of the hint beside one of its own"
stop_app
assert_not_signalled
end_process "$text_window"

begin_case "a compositing manager that stops while the guide shows, in a run that started with one"
spawn xcompmgr xcompmgr -n
compositor=$SPAWNED_PID
write_pref Shade 0x3366cc 40
move_pointer 300 300
launch_app
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
wait_screen_still
end_process "$compositor"
# The message steps the guide aside; either way the band shows the window beneath at once (at 200,
# left of where the message shows).
wait_until 'colour_near "$(live_pixel 200 300)" "$white" 0' 1 || fail "the band is $(live_pixel 200 300) a second after the compositor stopped"
wait_until 'message_box >/dev/null' 5 || fail "no message about compositing once the compositor stopped"
answer_message_box
move_pointer 300 300
wait_for_pixels stopped 3 500 300 "$white" 0 500 450 "$colour" 0 >/dev/null
stop_app
assert_not_signalled

# Last: the desktop goes away for good.
begin_case "the X server that goes away with its compositing manager is not taken for a desktop without one"
spawn xcompmgr xcompmgr -n
launch_app
wait_until '! colour_near "$(live_pixel 500 450)" "$colour" 8 && ! colour_near "$(live_pixel 500 450)" "$white" 8' 5 ||
  fail "the tint over the window beneath is $(live_pixel 500 450) with a compositor"
wait_screen_still
# As at the end of a session: the server closes its clients' connections one by one, the
# compositing manager's before the program's.
kill -TERM "$_E2E_XVFB_PID"
wait "$_E2E_XVFB_PID" 2>/dev/null || true
_E2E_XVFB_PID=
wait_app_exit 5 || fail "the program still runs 5 s after its display went away"
grep -q "^orvalentique: lost the X display " "$APP_STDERR" || fail "the loss of the display was not told: $(_e2e_head "$APP_STDERR")"
assert_eq 0 "$(grep -Ec "$notice_line" "$APP_STDERR")" "lines on stderr about compositing"
