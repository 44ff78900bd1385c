#!/usr/bin/env bash
# What the running program costs: starts the built program on a virtual X desktop (Xvfb with the
# compositor and a tray, as the end-to-end tests do) at 1920x1080 and at 3840x2160, shows each
# guide in turn, moves the pointer 40 times a second for a fixed time (or leaves it still), and
# prints per guide the program's and the X server's CPU (share of one core), the compositor's CPU,
# the screen updates a second (the program's repaints and window moves, counted from the lines it
# writes with ORVALENTIQUE_TRACE_UPDATES=1) and the program's resident memory at the end; then the
# shade's CPU as a multiple of the underline's at the same size.
#
#   bench/live.sh [BUILD_DIR] [SECONDS]       defaults: build/ and 10 seconds per guide
#
# CPU is the time on a processor of each process's threads (/proc/PID/task/*/schedstat, in
# nanoseconds), so figures under 0.1 % of a core resolve too. When a thread ended or started within
# the measured time (the program's watch on a still pointer does when the pointer moves), that sum
# is no measure, and the process's clock ticks (/proc/PID/stat, 10 ms each, ended threads counted)
# are taken instead.
set -Eeuo pipefail

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$BENCH_DIR/.." && pwd)
BUILD_DIR=$(cd "${1:-$REPO/build}" && pwd)
SECONDS_PER_GUIDE=${2:-10}
MOVES_PER_SECOND=40

if [[ -z "${LIVE_SIZE:-}" ]]; then
  printf '%-10s %-26s %9s %9s %9s %10s %8s\n' size guide program X-server composit updates/s RSS-MB
  for size in 1920x1080 3840x2160; do
    LIVE_SIZE=$size E2E_RESULTS=$BUILD_DIR/live-results "$0" "$BUILD_DIR" "$SECONDS_PER_GUIDE"
  done
  exit 0
fi

# One screen size: the end-to-end rig gives the desktop, the program's launch and its clean-up.
set -- "$BUILD_DIR"
source "$REPO/tests/e2e/lib.sh"
exec 3>&1 >/dev/null # the rig's notes stay out of the table

cpu_reading() { # PID — "THREAD-IDS NANOSECONDS TICKS": its threads, their time on a processor, its ticks
  local pid=$1 ids ns ticks
  local -a f
  ids=$(cd /proc/"$pid"/task && echo * | tr ' ' ,)
  ns=$(cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f", total }')
  read -r -a f <"/proc/$pid/stat"
  # Fields after the command name (which has no spaces here): utime is the 14th, stime the 15th.
  ticks=$((f[13] + f[14]))
  echo "$ids $ns $ticks"
}

cpu_between() { # READING READING — nanoseconds between two readings of one process
  local -a a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  if [[ ${a[0]} == "${b[0]}" ]]; then
    echo $((b[1] - a[1]))
  else
    echo $(((b[2] - a[2]) * 1000000000 / $(getconf CLK_TCK)))
  fi
}

rss_mb() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

updates() { grep -c '^update ' "$APP_STDERR" || true; }

percent() { # NANOSECONDS — as a share of one core over the measured time
  awk -v t="$1" -v s="$SECONDS_PER_GUIDE" 'BEGIN { printf "%.2f", 100 * t / 1e9 / s }'
}

# The pointer sweeps down and up over the middle half of the screen, 6 rows a step, as a reader's
# hand does line by line, in one xdotool process so that starting processes costs nothing here.
move_pointer_for() { # SECONDS
  local steps=$(($1 * MOVES_PER_SECOND)) pause y i step=6 top=$((DESKTOP_HEIGHT / 4))
  local span=$((DESKTOP_HEIGHT / 2))
  local -a commands=()
  pause=$(awk -v m="$MOVES_PER_SECOND" 'BEGIN { printf "%.4f", 1 / m }')
  for ((i = 0; i < steps; i++)); do
    y=$(((i * step) % (2 * span)))
    ((y > span)) && y=$((2 * span - y))
    commands+=(mousemove $((DESKTOP_WIDTH / 3)) $((top + y)) sleep "$pause")
  done
  xdotool "${commands[@]}"
}

measure() { # LABEL MOVING(0|1) KIND [pref fields...]
  local label=$1 moving=$2
  shift 2
  write_pref "$@"
  move_pointer $((DESKTOP_WIDTH / 3)) $((DESKTOP_HEIGHT / 2))
  launch_app ORVALENTIQUE_TRACE_UPDATES=1
  sleep 3 # start-up, the opening transition and the first image
  assert_app_running "the program did not stay up for $label"
  local app0 x0 c0 u0 app1 x1 c1 u1
  app0=$(cpu_reading "$APP_PID") x0=$(cpu_reading "$_E2E_XVFB_PID") c0=$(cpu_reading "$COMPOSITOR_PID") u0=$(updates)
  if ((moving)); then
    move_pointer_for "$SECONDS_PER_GUIDE"
  else
    sleep "$SECONDS_PER_GUIDE"
  fi
  app1=$(cpu_reading "$APP_PID") x1=$(cpu_reading "$_E2E_XVFB_PID") c1=$(cpu_reading "$COMPOSITOR_PID") u1=$(updates)
  local rss
  rss=$(rss_mb "$APP_PID")
  stop_app
  local rate
  rate=$(awk -v n=$((u1 - u0)) -v s="$SECONDS_PER_GUIDE" 'BEGIN { printf "%.1f", n / s }')
  local app x compositor
  app=$(cpu_between "$app0" "$app1") x=$(cpu_between "$x0" "$x1") compositor=$(cpu_between "$c0" "$c1")
  printf '%-10s %-26s %8s%% %8s%% %8s%% %10s %8s\n' "$LIVE_SIZE" "$label" "$(percent "$app")" \
    "$(percent "$x")" "$(percent "$compositor")" "$rate" "$rss" >&3
  LAST_PROGRAM_CPU=$app
}

start_desktop "$LIVE_SIZE"
colour=0x3366cc
# KIND ShadeColor ShadeReadingHeight UnderlineColor UnderlineType RectangleColor
#      RectangleReadingHeight RectangleType TransparentValue SelectScreen
measure "tray only" 0 Off
measure "shade, pointer still" 0 Shade $colour 40 $colour 0 $colour 32 0 100 0
measure "shade, pointer moving" 1 Shade $colour 40 $colour 0 $colour 32 0 100 0
shade=$LAST_PROGRAM_CPU
measure "underline, pointer still" 0 Underline $colour 40 $colour 0 $colour 32 0 100 0
measure "underline, pointer moving" 1 Underline $colour 40 $colour 0 $colour 32 0 100 0
underline=$LAST_PROGRAM_CPU
measure "rectangle 3, pointer still" 0 Rectangle $colour 40 $colour 0 $colour 32 3 100 0
measure "rectangle 3, pointer moving" 1 Rectangle $colour 40 $colour 0 $colour 32 3 100 0
awk -v s="$shade" -v u="$underline" -v size="$LIVE_SIZE" \
  'BEGIN { printf "%-10s shade CPU / underline CPU, pointer moving: %s\n", size, (u > 0 ? sprintf("%.2f", s / u) : "n/a") }' >&3
