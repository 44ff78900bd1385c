#!/usr/bin/env bash
# Starting the program: without a desktop it says so and stops; on a desktop it stays up and
# start-up alone never writes the preferences file.
source "$(dirname "$0")/lib.sh"

begin_case "no X display"
for display in unset empty ":$((RANDOM % 1000 + 3000))"; do
  err=$TEST_RESULTS/nodisplay-${display#:}.err
  out=$TEST_RESULTS/nodisplay-${display#:}.out
  status=0
  started=$(now_ms)
  if [[ $display == unset ]]; then
    env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$APP_BIN" </dev/null >"$out" 2>"$err" || status=$?
  elif [[ $display == empty ]]; then
    DISPLAY= env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$APP_BIN" </dev/null >"$out" 2>"$err" || status=$?
  else
    # A display that names no server at all must fail the same way, not hang.
    DISPLAY=$display env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 10 "$APP_BIN" </dev/null >"$out" 2>"$err" || status=$?
  fi
  assert_ne 124 "$status" "DISPLAY $display: the program still ran after 10 s"
  elapsed=$(($(now_ms) - started))
  ((elapsed < 3000)) || fail "DISPLAY $display: took ${elapsed} ms to give up"
  ((status != 0 && status < 128)) || fail "DISPLAY $display: expected a plain failure status, got $status; stderr: $(cat "$err")"
  assert_eq 1 "$(wc -l <"$err")" "DISPLAY $display: lines on stderr ($(cat "$err"))"
  case $display in
    unset) said="DISPLAY is not set" ;;
    empty) said="DISPLAY is empty" ;;
    *) said="X display $display;" ;;
  esac
  grep -qF "$said" "$err" || fail "DISPLAY $display: the line does not say '$said': $(cat "$err")"
  assert_eq "" "$(cat "$out")" "DISPLAY $display: stdout"
  assert_no_file "$PREF_FILE" "DISPLAY $display: preferences file"
done

start_desktop

# Long enough for a guide to open, run its transition and tick a few dozen times.
settle=1.5

begin_case "first run"
launch_app
sleep "$settle"
assert_app_running "the program ended on the first run"
assert_no_file "$PREF_FILE" "the first run wrote a preferences file"
stop_app
assert_not_signalled

begin_case "stored preferences"
for kind in Shade Underline Rectangle ""; do
  write_pref "$kind" 0x3366cc 40 0xcc3300 1 0x22aa44 48 2 90 0
  before=$(pref_hex)
  launch_app
  sleep "$settle"
  assert_app_running "the program ended with stored kind '$kind'"
  assert_eq "$before" "$(pref_hex)" "stored kind '$kind': start-up changed the preferences file"
  stop_app
  assert_not_signalled
  assert_eq "$before" "$(pref_hex)" "stored kind '$kind': the preferences file after SIGTERM"
done
