#!/usr/bin/env bash
# Faults and bad input never cost the settings, hang the program, leave it running with nothing on
# screen or end it by a signal: a save that cannot be made (full disk, read-only or impossible
# folder) keeps the stored file and is told once; a settings file that cannot be read is told at
# start and never replaced; a settings file that is a device or a pipe reads as damaged; a missing
# picture, a missing display or a display that goes away ends the program with one line of its own
# and status 1.
source "$(dirname "$0")/lib.sh"

# The one line the program writes when a save fails, as a pattern for grep -E.
save_failure_line="^orvalentique: cannot save the settings to .*OrvalentiquePref \\(.+\\); changes last only until the program quits$"

assert_stderr_lines() { # COUNT PATTERN — stderr holds COUNT lines, each matching PATTERN
  local lines
  lines=$(wc -l <"$APP_STDERR")
  assert_eq "$1" "$lines" "lines on stderr ($(_e2e_head "$APP_STDERR"))"
  (($1 == 0)) || grep -Eq -- "$2" "$APP_STDERR" || fail "stderr does not match '$2': $(_e2e_head "$APP_STDERR")"
}

# The tray item's menu; its first entry, Shade Guide, opens the shade guide and saves its kind.
save_by_choosing_shade_guide() {
  wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray"
  open_status_menu
  choose_from_status_menu 1
}

# mount_small_tmpfs NAME — a 64 KiB file system of its own at $E2E_TMP/NAME (CI runs as root);
# returns 1 where mounting is not allowed.
mount_small_tmpfs() {
  mkdir -p "$E2E_TMP/$1"
  mount -t tmpfs -o size=64k,mode=0700 tmpfs "$E2E_TMP/$1" 2>/dev/null || return 1
  on_cleanup "umount '$E2E_TMP/$1'"
}

begin_case "QT_QPA_PLATFORM=xcb without a display"
for display in unset ":$((RANDOM % 1000 + 3000))"; do
  err=$TEST_RESULTS/xcb-nodisplay-${display#:}.err
  status=0
  if [[ $display == unset ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 10 "$APP_BIN" </dev/null >/dev/null 2>"$err" || status=$?
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb timeout 10 "$APP_BIN" </dev/null >/dev/null 2>"$err" || status=$?
  fi
  assert_eq 1 "$status" "DISPLAY $display: exit status (stderr: $(cat "$err"))"
  assert_eq 1 "$(wc -l <"$err")" "DISPLAY $display: lines on stderr ($(cat "$err"))"
  grep -q "^orvalentique: .*display" "$err" || fail "DISPLAY $display: not the program's own line: $(cat "$err")"
done

start_desktop

begin_case "the bundle's pictures"
# Each variant of a damaged bundle: what is done to it, and the file the program must name.
variants=(
  "no-resources|rm -r Resources|GlassesIcon20Mask.png"
  "tray-picture-missing|rm Resources/GlassesIcon20.png|GlassesIcon20.png"
  "tray-picture-corrupt|head -c 100 /dev/urandom >Resources/GlassesIcon20.png|GlassesIcon20.png"
  "arrow-missing|rm Resources/UpArrowIcon.pct|UpArrowIcon.pct"
  "arrow-mask-corrupt|printf garbage >Resources/DownArrowIconMask.pct|DownArrowIconMask.pct"
)
real_app_bin=$APP_BIN
for variant in "${variants[@]}"; do
  IFS='|' read -r name damage file <<<"$variant"
  begin_case "the bundle's pictures: $name"
  bundle=$E2E_TMP/$name/Orvalentique.app
  mkdir -p "$E2E_TMP/$name"
  cp -r "$E2E_BUILD_DIR/Orvalentique.app" "$bundle"
  (cd "$bundle/Contents" && eval "$damage")
  write_pref Shade
  before=$(pref_hex)
  APP_BIN=$bundle/Contents/MacOS/orvalentique
  launch_app
  wait_until 'message_box >/dev/null' 5 || fail "no message box (stderr: $(_e2e_head "$APP_STDERR"))"
  screenshot "pictures-$name" >/dev/null
  assert_eq 0 "$(tray_icons | wc -l)" "icons in the tray while the message is up"
  press_key Return
  wait_app_exit 5 || fail "the program still runs after its message was answered"
  assert_exit_status 1
  assert_stderr_lines 1 "^orvalentique: cannot read the picture $file in the bundle folder $bundle/Contents/Resources; "
  assert_eq "$before" "$(pref_hex)" "the preferences file"
done
APP_BIN=$real_app_bin

begin_case "the bundle's pictures: decoration may be missing"
bundle=$E2E_TMP/decoration/Orvalentique.app
mkdir -p "$E2E_TMP/decoration"
cp -r "$E2E_BUILD_DIR/Orvalentique.app" "$bundle"
rm "$bundle/Contents/Resources/MainIcon.pct" "$bundle/Contents/Resources/PrefIcon15Mask.png"
APP_BIN=$bundle/Contents/MacOS/orvalentique
write_pref ''
launch_app
wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "no icon docked in the tray"
assert_app_running
stop_app
assert_not_signalled
APP_BIN=$real_app_bin

begin_case "a settings file that is a link to /dev/zero, or a pipe"
for kind in zero fifo; do
  rm -f "$PREF_FILE"
  if [[ $kind == zero ]]; then
    # A zero device of the test's own where one can be made and read: a save broken so that it
    # replaced a link's target would otherwise replace the machine's /dev/zero when run as root.
    zero=$E2E_TMP/zero
    { mknod -m 666 "$zero" c 1 5 && head -c 1 "$zero" >/dev/null; } 2>/dev/null || zero=/dev/zero
    ln -s "$zero" "$PREF_FILE"
  else
    mkfifo "$PREF_FILE"
  fi
  launch_app
  wait_until '[[ -n "$(tray_icon)" ]]' 5 || fail "$kind: start-up did not finish: no icon in the tray"
  rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status")
  ((rss_kb < 300000)) || fail "$kind: the program holds $rss_kb KiB"
  save_by_choosing_shade_guide
  wait_until '[[ -f "$PREF_FILE" && ! -L "$PREF_FILE" && ! -p "$PREF_FILE" ]]' 3 ||
    fail "$kind: the save did not replace the $kind with a regular file"
  assert_eq Shade "$(read_pref_kind)" "$kind: the stored kind"
  stop_app
  assert_not_signalled
  assert_stderr_lines 0
done

# Root may read any file, so the program takes a file that grants reading to nobody as unreadable
# for everyone; for any other user these are files they may not read.
for mode in 000 200; do
  begin_case "a settings file that cannot be read (mode $mode) is told at start and kept"
  write_pref Underline 0 32 0x1c0c6a 2
  before=$(pref_hex)
  chmod "$mode" "$PREF_FILE"
  launch_app
  wait_until 'message_box >/dev/null' 5 || fail "no message that the settings cannot be read (stderr: $(_e2e_head "$APP_STDERR"))"
  screenshot "unreadable-$mode-message" >/dev/null
  assert_stderr_lines 1 "^orvalentique: cannot read the settings from $PREF_FILE \\(Permission denied\\); "
  answer_message_box
  save_by_choosing_shade_guide
  wait_until 'message_box >/dev/null' 5 || fail "no message that the save failed (stderr: $(_e2e_head "$APP_STDERR"))"
  answer_message_box
  assert_eq 2 "$(wc -l <"$APP_STDERR")" "lines on stderr ($(_e2e_head "$APP_STDERR"))"
  tail -n 1 "$APP_STDERR" | grep -Eq "$save_failure_line" || fail "the failed save was not told: $(_e2e_head "$APP_STDERR")"
  stop_app
  assert_not_signalled
  chmod 600 "$PREF_FILE"
  assert_eq "$before" "$(pref_hex)" "the settings file"
done

begin_case "a save removes what a killed save left long ago, and no file of the user's"
write_pref ''
leftover=$XDG_CONFIG_HOME/.OrvalentiquePref.orvalentique-save-Ab3dEf
writing=$XDG_CONFIG_HOME/.OrvalentiquePref.orvalentique-save-Zz9Yy8 # another copy's, being written
cp "$PREF_FILE" "$leftover"
cp "$PREF_FILE" "$writing"
users_files=(OrvalentiquePref.backup OrvalentiquePref.251217 OrvalentiquePref.Ab3dEf OrvalentiqueWaylandNoticeSeen)
for name in "${users_files[@]}"; do cp "$PREF_FILE" "$XDG_CONFIG_HOME/$name"; done
for name in "${users_files[@]}" "${leftover##*/}"; do touch -d '2 days ago' "$XDG_CONFIG_HOME/$name"; done
launch_app
save_by_choosing_shade_guide
wait_until '[[ "$(read_pref_kind)" == Shade ]]' 3 || fail "the save did not happen: $(pref_hex)"
assert_no_file "$leftover" "the leftover temporary file"
assert_file_exists "$writing" "a temporary another copy may still be writing"
for name in "${users_files[@]}"; do assert_file_exists "$XDG_CONFIG_HOME/$name" "a file of the user's"; done
stop_app
assert_not_signalled
for name in "${users_files[@]}" "${writing##*/}"; do rm -f "$XDG_CONFIG_HOME/$name"; done

begin_case "the settings folder cannot be created"
# A file stands where the folder's parent should be; the first run's window saves on OK.
: >"$E2E_TMP/not-a-folder"
launch_app XDG_CONFIG_HOME="$E2E_TMP/not-a-folder/config"
settings_window() { # the first run's settings window: the only window of ours 302 pixels wide
  local id x y w h
  for id in $(app_windows); do
    read -r x y w h <<<"$(window_geometry "$id")"
    ((w == 302)) && return 0
  done
  return 1
}
wait_until settings_window 5 || fail "no settings window on the first run"
press_key Return # OK
wait_until 'message_box >/dev/null' 5 || fail "no message that the settings cannot be saved (stderr: $(_e2e_head "$APP_STDERR"))"
screenshot folder-not-created >/dev/null
assert_app_running "the program ended when its settings could not be saved"
assert_stderr_lines 1 "$save_failure_line"
grep -q "not-a-folder/config/OrvalentiquePref (Not a directory)" "$APP_STDERR" || fail "the line does not name the file and why: $(cat "$APP_STDERR")"
stop_app
assert_not_signalled

begin_case "a full file system and a read-only one"
if ! mount_small_tmpfs full || ! mount_small_tmpfs readonly; then
  note "SKIP: cannot mount a tmpfs here (needs root); the full-disk and read-only saves are not tried"
else
  colour="51 102 204" # 0x3366cc
  for fs in full readonly; do
    begin_case "a save on a $fs file system"
    export XDG_CONFIG_HOME=$E2E_TMP/$fs
    PREF_FILE=$XDG_CONFIG_HOME/OrvalentiquePref
    # The rectangle guide, band 40 with the pointer at Y 400: its Alt menu's down arrow stands at
    # 640,440..471, and dragging it saves the taller band (see test_rectangle.sh).
    write_pref Rectangle 0 32 0 0 0x3366cc 40 0 100 0
    before=$(pref_hex)
    if [[ $fs == full ]]; then
      dd if=/dev/zero of="$XDG_CONFIG_HOME/filler" bs=1k 2>/dev/null || true
    else
      mount -o remount,ro "$XDG_CONFIG_HOME"
    fi
    move_pointer 900 400
    launch_app
    # The guide's first image saves already, so the message comes at start; the guide steps aside
    # while it is up and comes back once it is answered.
    wait_until 'message_box >/dev/null' 5 || fail "no message that the settings cannot be saved (stderr: $(_e2e_head "$APP_STDERR"))"
    screenshot "$fs-message" >/dev/null
    assert_app_running "the program ended when its settings could not be saved"
    answer_message_box
    move_pointer 900 400
    wait_for_pixel "$fs-guide" 640 379 "$colour" 8 5 >/dev/null
    # Saving the taller band fails again, and is not told again in the same run.
    key_down alt
    wait_until '! colour_near "$(live_pixel 580 350)" "$DESKTOP_GREY" 8' 3 || fail "Alt did not draw the guide's menu"
    drag 640 456 640 516 6
    key_up alt
    wait_screen_still
    screenshot "$fs-taller" >/dev/null
    assert_false "a second message in the same run" message_box
    assert_app_running "the program ended when its settings could not be saved"
    assert_stderr_lines 1 "$save_failure_line"
    assert_eq "$before" "$(pref_hex)" "the preferences file after the failed save"
    leftovers=$(find "$XDG_CONFIG_HOME" -mindepth 1 ! -name OrvalentiquePref ! -name filler)
    assert_eq "" "$leftovers" "files left in the settings folder"
    stop_app
    assert_not_signalled
    assert_eq "$before" "$(pref_hex)" "the preferences file after quitting"
  done
  export XDG_CONFIG_HOME=$E2E_TMP/config
  PREF_FILE=$XDG_CONFIG_HOME/OrvalentiquePref
fi

# Last: the desktop goes away for good.
begin_case "the X server goes away while a guide saves on its ticks"
write_pref Rectangle 0 32 0 0 0x3366cc 40 0 100 0
before=$(pref_hex)
move_pointer 900 400
launch_app
wait_for_pixel lost-display-guide 640 379 "51 102 204" 8 5 >/dev/null
kill -KILL "$_E2E_XVFB_PID"
wait "$_E2E_XVFB_PID" 2>/dev/null || true
_E2E_XVFB_PID=
wait_app_exit 5 || fail "the program still runs $(wait_allowed_s 5) s after its display went away"
assert_exit_status 1
assert_stderr_lines 1 "^orvalentique: lost the X display "
assert_eq "$before" "$(pref_hex)" "the preferences file"
