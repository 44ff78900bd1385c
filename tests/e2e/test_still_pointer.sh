#!/usr/bin/env bash
# A guide on a still pointer rests and wakes at once: no updates while nothing moves, and the first
# move after a quiet spell, or a move that comes just after a key, is followed within a tick or
# two. The program writes a line for each screen update (ORVALENTIQUE_TRACE_UPDATES=1), so the
# time from a move to the next update is the guide's reaction time.
source "$(dirname "$0")/lib.sh"
start_desktop

write_pref Underline 0 32 0xcc3300 0
move_pointer 200 300
launch_app ORVALENTIQUE_TRACE_UPDATES=1
wait_for_pixel shown 640 305 "204 51 0" 8 5 >/dev/null
wait_screen_still

updates() { grep -c '^update' "$APP_STDERR" || true; }

# The program's trace, read as it grows, and a pipe nobody writes to, whose reads time out: waiting
# for the next update spawns no process, which on a busy machine would take longer than the guide
# takes to react.
exec {trace}<"$APP_STDERR"
mkfifo "$E2E_TMP/quiet"
exec {quiet}<>"$E2E_TMP/quiet"
pending=

# next_update — true when an update line has come since the last call (a line the program has
# written only in part is kept for the next call).
next_update() {
  local part
  while read -r -u "$trace" part; do
    part=$pending$part
    pending=
    [[ "$part" == update* ]] && return 0
  done
  pending+=$part
  return 1
}

# reaction_ms X Y — moves the pointer and prints the milliseconds until the guide's next update
# (2000 when none came in 2 s).
reaction_ms() {
  local start
  while next_update; do :; done
  xdotool mousemove "$1" "$2"
  # Timed from the move, which xdotool has sent once it returns: its own start, slow on a busy
  # machine, is no part of the guide's reaction.
  start=${EPOCHREALTIME/[.,]/}
  until next_update; do
    ((${EPOCHREALTIME/[.,]/} - start >= 2000000)) && { echo 2000; return; }
    read -r -t 0.005 -u "$quiet" _ || true
  done
  echo $(((${EPOCHREALTIME/[.,]/} - start) / 1000))
}

# Slow enough for a loaded machine, and well under the second in which a still guide that missed
# the input would next look at the pointer by itself.
slowest_ms=400

begin_case "a still guide makes no updates"
before=$(updates)
sleep 1.5
assert_eq "$before" "$(updates)" "updates in 1.5 s of a still pointer"

begin_case "the first move after a quiet spell is followed at once"
# Quiet spells of several lengths, so that no lucky timing of a slower look hides a missed move.
y=300
for pause in 1.3 1.55 1.8 2.05; do
  sleep "$pause"
  y=$((y + 40))
  took=$(reaction_ms 400 "$y")
  note "after ${pause} s still: ${took} ms"
  ((took < slowest_ms)) || fail "the guide took ${took} ms to follow a move after ${pause} s still"
done

begin_case "a move just after a key is followed at once"
# A key the guide does not read, so that only the move can wake it.
for pause in 0.05 0.15; do
  sleep 1.5
  press_key Scroll_Lock
  sleep "$pause"
  y=$((y - 60))
  took=$(reaction_ms 400 "$y")
  note "${pause} s after a key: ${took} ms"
  ((took < slowest_ms)) || fail "the guide took ${took} ms to follow a move ${pause} s after a key"
done

assert_app_running
stop_app
assert_not_signalled
