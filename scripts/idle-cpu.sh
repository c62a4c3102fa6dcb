#!/usr/bin/env bash
# How much of a core the window build takes while the player reads, under a virtual X server with
# openbox, for one or more builds in the same run (so that they meet the same machine):
#
#   scripts/idle-cpu.sh BUILD_DIR [BUILD_DIR...]
#
# For each build the sample game (BUILD_DIR/game/sample, copied into a temporary folder) is
# played to its first line, which then waits with its wait icon pulsing; pidstat takes the CPU
# share over 10 s there, strace counts the frames sent to the X server over 5 s (the engine
# thread's writev calls: one or two per frame), then the same on the title (nothing moves but the
# music plays), with the window minimised, and on a still, silent screen (a game of one wait). VELMORA_IDLE_SECONDS changes the 10 s; VELMORA_IDLE_THREADS=1 also prints the share
# of each thread at the line. Nothing is written outside the temporary folder, which is removed
# at the end.
set -euo pipefail

[ $# -ge 1 ] || { sed -n 2,12p "$0"; exit 2; }
for tool in Xvfb openbox xdotool pidstat strace; do
  command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is missing (scripts/deps.sh)" >&2; exit 2; }
done
seconds=${VELMORA_IDLE_SECONDS:-10}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number no X server holds.
while :; do
  n=$(( 200 + RANDOM % 800 ))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

cpu() {  # the average %CPU of pid over the seconds given
  LC_ALL=C pidstat -u -p "$1" 1 "$2" | awk '/^Average/ && $NF != "Command" { print $(NF-2) }'
}
frames() {  # writev calls of pid's engine thread in 5 s, per second (other threads only wake it)
  local log="$work/strace.log"
  timeout -s INT 5 strace -f -e trace=writev -o "$log" -p "$1" >/dev/null 2>&1 || true
  awk -v pid="$1" '$1 == pid { n++ } END { printf "%.1f", n / 5 }' "$log"
}

# A game of one wait: a black screen where nothing moves and nothing plays.
still="$work/still"
mkdir -p "$still/scx"
printf '/WAIT\r\n/KEYWAIT\r\n/EXIT\r\n' >"$still/scx/init_system.scx"

printf '%-40s %10s %10s %10s %10s %10s\n' build 'line %CPU' 'line wr/s' 'title %CPU' 'minim.%CPU' 'still %CPU'
for build in "$@"; do
  build=$(cd "$build" && pwd)
  game="$work/game"
  rm -rf "$game" "$work/home"
  cp -r "$build/game/sample" "$game"
  mkdir -p "$work/home"
  env XDG_CONFIG_HOME="$work/home" XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy \
    "$build/velmora" "$game" >"$work/run.log" 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^velmora$' | head -1)
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
  sleep 1
  click 400 300   # the opening movie ends
  sleep 3.5
  titleCpu=$(cpu "$pid" "$seconds")
  click 400 348   # はじめから
  sleep 3.5
  xdotool windowfocus --sync "$window" key Return  # the name entry keeps its name
  sleep 4         # the first line is shown whole, its icon pulses
  lineCpu=$(cpu "$pid" "$seconds")
  if [ "${VELMORA_IDLE_THREADS:-0}" = 1 ]; then
    LC_ALL=C pidstat -t -u -p "$pid" 1 "$seconds" | awk '/^Average/ && $NF != "Command" && $(NF-2) > 0.05 { print "  thread", $NF, $(NF-2) "%" }' >&2
  fi
  lineFrames=$(frames "$pid")
  xdotool windowminimize --sync "$window"
  sleep 1
  minCpu=$(cpu "$pid" "$seconds")
  kill "$pid"
  wait "$pid" || true
  env XDG_CONFIG_HOME="$work/home" XDG_DATA_HOME="$work/home" SDL_AUDIODRIVER=dummy \
    "$build/velmora" "$still" >"$work/still.log" 2>&1 &
  pid=$!
  timeout 20 xdotool search --sync --onlyvisible --name '^velmora$' >/dev/null
  sleep 2
  stillCpu=$(cpu "$pid" "$seconds")
  kill "$pid"
  wait "$pid" || true
  printf '%-40s %10s %10s %10s %10s %10s\n' "$build" "$lineCpu" "$lineFrames" "$titleCpu" "$minCpu" "$stillCpu"
done
