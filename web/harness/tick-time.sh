#!/usr/bin/env bash
# The time of one tick in the browser against the native build, in the same run: the sample game
# played headless from the movie through the name entry and 100 lines of the story, natively and
# through scripts/web-run.sh, each less the time of the same run cut after its first tick (the
# start-up; in the browser Chromium's start and the wasm's compilation too).
#
#   tick-time.sh NATIVE_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "$1" && pwd)/velmora
sample=$(cd "$1" && pwd)/game/sample
work=$(mktemp -d /tmp/velmora-tick-time-XXXXXX)
trap 'rm -rf "$work"' EXIT
{
  printf 'tick 10\nclick 400 300\ntick 60\nclick 400 348\ntick 60\nkey RETURN\ntick 60\n'
  for _ in $(seq 100); do printf 'click 400 300\ntick 15\n'; done
} >"$work/play.drive"

# Seconds of wall time of one run; its dump's tick count in $work/ticks.
run() {
  local program=$1 limit=$2 dir t0 t1
  dir=$(mktemp -d "$work/run-XXXXXX")
  cp -r "$sample" "$dir/game"
  t0=$(date +%s%N)
  (cd "$dir" && "$program" --headless --drive "$work/play.drive" --max-ticks "$limit" --dump "$dir/dump.json" \
     "$dir/game" >"$dir/out.txt" 2>&1) || { echo "tick-time: $program failed:" >&2; cat "$dir/out.txt" >&2; exit 1; }
  t1=$(date +%s%N)
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['ticks'])" "$dir/dump.json" >"$work/ticks"
  echo $(( (t1 - t0) / 1000 ))
}

for side in native web; do
  program=$native
  [ $side = web ] && program=$root/scripts/web-run.sh
  start=$(run "$program" 1)
  whole=$(run "$program" 100000)
  ticks=$(cat "$work/ticks")
  python3 -c "import sys; s, w, t = map(int, sys.argv[1:4]); print(f'{sys.argv[4]}: {t} ticks in {(w - s) / 1e6:.2f} s after a start of {s / 1e6:.2f} s: {(w - s) / t / 1000:.3f} ms a tick')" \
    "$start" "$whole" "$ticks" "$side"
done
