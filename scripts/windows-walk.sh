#!/usr/bin/env bash
# A new Windows player's walk through the package under Wine, in a window under openbox on Xvfb:
#
#   scripts/windows-walk.sh [OUT]      (OUT: a new temporary folder by default)
#
# build-win64/velmora-win64.zip (scripts/windows.sh) is unzipped into OUT/ドキュメント/velmora, a
# fresh Wine prefix without Japanese fonts is made in OUT/prefix, and the sample game is played
# as a shortcut starts it ("velmora.exe sample" in the velmora folder): the title, the name entry,
# reading, the backlog, skip, the settings, a slot save and a quick save, F12, full screen and
# the quit question; then a restart that loads the slot, the game played by a velmora.exe copied
# beside it from another folder, and (root only) the game on a read-only mount: saves in
# %APPDATA%, and the box when that refuses them too. Screenshots of the screen go to OUT/shots,
# what each run said to OUT/*.log; the script says what it checked.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_WIN_BUILD_DIR:-$root/build-win64}
out=${1:-$(mktemp -d /tmp/velmora-walk-XXXXXX)}
say() { printf '[windows-walk %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
[ -f "$build/velmora-win64.zip" ] || { say "no $build/velmora-win64.zip: run scripts/windows.sh first"; exit 2; }
for tool in Xvfb openbox xdotool xwininfo import wine; do
  [ -n "$(type -P "$tool")" ] || { say "$tool is missing (scripts/deps.sh installs the X tools)"; exit 2; }
done
mkdir -p "$out/shots"
quiet=$out/tools.log  # what the helper programs say

# A display number no X server holds yet.
display=""
for _ in $(seq 1 50); do
  n=$((200 + RANDOM % 800))
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { say "no free display number"; exit 1; }
export DISPLAY=:$display
pids=()
cleanup() {
  wineserver -k >>"$quiet" 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" >>"$quiet" 2>&1 || true; done
}
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
openbox >"$out/openbox.log" 2>&1 &
pids+=($!)

export LANG=en_US.UTF-8 LC_ALL= WINEDEBUG=-all WINEPREFIX=$out/prefix WINEDLLOVERRIDES="mscoree,mshtml="
say "a fresh Wine prefix in $WINEPREFIX"
wineboot -i >"$out/wineboot.log" 2>&1
wineserver -w
pkg=$out/ドキュメント/velmora
mkdir -p "$out/ドキュメント"
unzip -q "$build/velmora-win64.zip" -d "$out/ドキュメント"
say "the package unzipped into $(winepath -w "$pkg")"

checked=0 failed=0
check() {  # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then say "  ok: $what"; checked=$((checked + 1)); else say "  FAILED: $what"; failed=$((failed + 1)); fi
}
has() { grep -q -- "$2" "$1"; }

# Without a sound device (no /dev/snd) the game's sound start-up shows its box first: OK goes on.
sound_box=0
[ -e /dev/snd ] || sound_box=1
window="" wx=0 wy=0
start() {  # LOG FOLDER PROGRAM ARGS...: starts the game, waits for its window
  local log=$1 folder=$2
  shift 2
  (cd "$folder" && exec wine "$@" >"$log" 2>&1) &
  window=""
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^velmora$' 2>>"$quiet" | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { say "no window; the log:"; cat "$log" >&2; return 1; }
  sleep 1
  place
  answer_sound_box
}
answer_sound_box() {
  [ "$sound_box" -eq 1 ] || return 0
  sleep 1
  shot 00-no-sound-device
  key Return 1
}
place() {  # where the game's picture is on the screen (xwininfo: the client's own corner)
  wx=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $NF }')
  wy=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $NF }')
}
# Wine takes the pointer's move before the click only when it had a moment to see it.
# Every pause is stretched by VELMORA_WALK_SLOW (default 1.5): a busy machine draws slowly.
slow=${VELMORA_WALK_SLOW:-1.5}
pause() { sleep "$(awk -v s="$1" -v f="$slow" 'BEGIN { print s * f }')"; }
# The window's place is read at each click: the window manager may move it after it shows.
click() {  # X Y [PAUSE [BUTTON]]
  place
  xdotool mousemove $((wx + $1)) $((wy + $2))
  sleep 0.4
  xdotool click "${4:-1}"
  pause "${3:-1}"
}
key() { xdotool windowactivate --sync "$window" >>"$quiet" 2>&1 || true; xdotool key "$1"; pause "${2:-1}"; }
shot() { import -window root "$out/shots/$1.png"; }
ended() {  # waits for the game to end
  for _ in $(seq 1 50); do
    xdotool search --name '^velmora$' >>"$quiet" 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

say "run 1: the sample game as a shortcut starts it, from the velmora folder"
start "$out/run1.log" "$pkg" velmora.exe sample
sleep 2
shot 01-movie
click 400 300 8  # the opening movie ends at a click; the title fades in
shot 02-title
click 400 348 6  # はじめから
shot 03-name-entry
key Return 6
click 400 300 3
shot 04-reading
click 400 300 3
click 400 300 3
key Prior 3  # the backlog
shot 05-backlog
click 400 300 3 3  # back to the story
xdotool keydown ctrl
sleep 3
xdotool keyup ctrl
sleep 2
shot 06-after-skip
key c 3  # the settings
shot 07-settings
click 400 300 3 3
key s 3  # the save screen, slot 1
click 230 160 3
shot 08-saved-slot
click 400 300 3 3
key F5 3  # the quick save
shot 09-quick-saved
key F12 2
key F11 4
shot 10-fullscreen
key F11 4
place
key alt+F4 3
shot 11-quit-question
key Return 4
check "run 1 ended with the quit question's OK" ended
check "the slot save is in the game's folder" test -f "$pkg/sample/save11.dat"
check "so is the quick save" test -f "$pkg/sample/save00.dat"
check "and the settings" test -f "$pkg/sample/sysdata.dat"
check "F12 wrote a screenshot there" compgen -G "$pkg/sample/velmora-*.png"

say "run 2: つづきから and the first slot"
start "$out/run2.log" "$pkg" velmora.exe sample
click 400 300 8
click 400 406 4  # つづきから
shot 12-load-screen
click 230 160 5
shot 13-loaded
key alt+F4 3
key Return 4
check "run 2 ended" ended

say "run 3: velmora.exe copied beside the game, started from another folder"
cp "$pkg/velmora.exe" "$pkg/sample/velmora.exe"
cp -r "$pkg/fonts" "$pkg/sample/fonts"
start "$out/run3.log" "$out" "$(winepath -w "$pkg/sample")\\velmora.exe"
click 400 300 8
shot 14-beside-title
key alt+F4 3
key Return 4
check "run 3 ended" ended
check "it said which folder it played" has "$out/run3.log" "playing the game in the program's folder"
rm -rf "$pkg/sample/velmora.exe" "$pkg/sample/fonts"

if [ "$(id -u)" -eq 0 ] && unshare -m true >>"$quiet" 2>&1; then
  roaming=$(winepath -u 'C:\users')/$(id -un)/AppData/Roaming
  # The wineserver opens files: it runs inside the namespace of the mounts.
  read_only() {  # LOG FOLDER...: the game on a read-only mount, with the other folders read-only too
    local log=$1
    shift
    wineserver -k >>"$quiet" 2>&1 || true
    wineserver -w >>"$quiet" 2>&1 || true
    local mounts="" i=0
    for f in "$@"; do mounts+="mount --bind -o ro \"\$$i\" \"\$$i\" && "; i=$((i + 1)); done
    unshare -m sh -c "${mounts}cd '$pkg' && wine velmora.exe sample >'$log' 2>&1; wineserver -w" "$@" &
    # A box the start-up shows before the game's window (a settings file that cannot be written)
    # has a small window of its own.
    window=""
    for _ in $(seq 1 150); do
      window=$(xdotool search --onlyvisible --name '^(velmora|セーブエラー)$' 2>>"$quiet" | head -n 1 || true)
      [ -n "$window" ] && break
      sleep 0.2
    done
    if [ -n "$window" ] && [ "$(xdotool getwindowname "$window")" = セーブエラー ]; then
      pause 3  # its window is drawn a moment after it shows
      shot 16-save-error
      key Return 2
      window=""
      for _ in $(seq 1 150); do
        window=$(xdotool search --onlyvisible --name '^velmora$' 2>>"$quiet" | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
      done
    fi
    sleep 1
    place
    answer_sound_box
  }
  say "run 4: the game folder on a read-only mount"
  read_only "$out/run4.log" "$pkg/sample"
  click 400 300 8
  click 400 348 6
  key Return 6
  key s 3
  click 590 160 3
  shot 15-readonly-saved
  click 400 300 3 3
  key alt+F4 3
  key Return 4
  check "run 4 ended" ended
  check "it said the folder is read-only and where saves go" has "$out/run4.log" 'is read-only; saves go to C:\\users\\'
  check "the save is in %APPDATA%\\velmora" bash -c "find '$roaming/velmora' -name save12.dat | grep -q ."
  say "run 5: %APPDATA%\\velmora read-only too"
  read_only "$out/run5.log" "$pkg/sample" "$roaming/velmora"
  click 400 300 8
  click 400 348 6
  key Return 6
  key s 3
  click 590 160 3
  shot 17-no-second-box
  click 400 300 3 3
  key alt+F4 3
  key Return 4
  check "run 5 ended" ended
  check "the failed write is said on the terminal" has "$out/run5.log" 'could not be'
  check "and in one box in the game" test "$(grep -c 'セーブエラー' "$out/run5.log")" -eq 1
else
  say "(the read-only runs need root and a mount namespace: left out)"
fi

say "$checked checks passed, $failed failed; screenshots in $out/shots"
[ "$failed" -eq 0 ]
