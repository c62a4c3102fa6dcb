#!/usr/bin/env bash
# Pictures of the author's tools in the window build, on the sample game with its scripts loose
# beside it, under a virtual X server (Xvfb) with openbox:
#
#   scripts/dev-shots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, a new temporary folder)
#
# The game starts with --dev --warp at the first scene; the overlay is opened and a variable set on
# its line; a line of the scene is edited while the game waits (the reload, then the new text on the
# next click); a misspelt command is saved (refused, shown on the overlay), then fixed. Everything
# runs in a temporary copy of the game; only OUT_DIR receives the pictures and the engine's log.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$(mktemp -d /tmp/velmora-dev-shots-XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in Xvfb openbox xdotool import iconv; do
  command -v "$tool" >/dev/null || { echo "dev-shots: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done
[ -f "$build/game/sample/scx.arc" ] || { echo "dev-shots: no sample game in $build (scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d /tmp/velmora-dev-work-XXXXXX)
pids=()
cleanup() {
  # The engine first, the X server last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
say() { printf '[dev-shots] %s\n' "$*" >&2; }

cp -r "$build/game/sample" "$work/game"
(cd "$work/game" && "$build/velmora-arc" extract scx.arc . >/dev/null)
scene=$work/game/scx/scene1.scx

# A display number between 200 and 999 that no X server holds (other work on the machine may
# hold some).
while :; do
  n=$((200 + RANDOM % 800))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

log=$out/velmora.log
SDL_AUDIODRIVER=dummy "$build/velmora" --dev --warp scx/scene1.scx:3 --scale 1 --save-dir "$work/saves" \
  "$work/game" >"$log" 2>&1 &
engine=$!
pids+=($engine)
window=$(xdotool search --sync --onlyvisible --name '^velmora$' | head -n1)
waitlog() {  # waits until the engine's log holds the text
  for _ in $(seq 100); do grep -qF -- "$1" "$log" && return 0; sleep 0.1; done
  say "the log never said: $1"
  cat "$log" >&2
  exit 1
}
shot() {
  sleep 0.6
  import -window "$window" "$out/$1"
  say "$out/$1"
}
# Edits the scene's UTF-8 form and saves it back as Shift-JIS with CR LF, as an editor would.
edit() {
  iconv -f SHIFT_JIS -t UTF-8 "$scene" | sed "$1" | iconv -f UTF-8 -t SHIFT_JIS >"$scene.new"
  mv "$scene.new" "$scene"
}

waitlog "warp to scx\\scene1.scx:3"
sleep 3  # the fade in and the first line's reveal
xdotool key --window "$window" F1
xdotool type --window "$window" --delay 60 'name = Minato'
xdotool key --window "$window" Return
shot overlay.png
xdotool key --window "$window" F1

# The line after the one on the screen changes while the game waits.
edit 's/^宿題はとっくに終わっている。/宿題は、三日前にやっと終わった。/'
waitlog "reloaded scx\\scene1.scx"
xdotool mousemove --window "$window" 400 300 click 1
sleep 2
shot reload-next-line.png
xdotool key --window "$window" F1
shot reload-overlay.png
xdotool key --window "$window" F1

# A misspelt command is refused and shown; fixed, it is taken.
edit '/^\/MES \[5\]/,/^\/MESWAIT/ s/^\/MESWAIT/\/MESWAT/'
waitlog "unknown command /MESWAT"
xdotool key --window "$window" F1
shot refused-overlay.png
xdotool key --window "$window" F1
edit 's/^\/MESWAT/\/MESWAIT/'
waitlog "has no fault any more"

# The second page: the layers (Tab turns the page while the overlay has the keyboard).
xdotool key --window "$window" F1 Tab
shot layers-overlay.png
xdotool key --window "$window" F1
say "done: $out"
