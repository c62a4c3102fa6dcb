#!/usr/bin/env bash
# The Windows build's tests under Wine (scripts/windows.sh --test runs this after building):
#   1. every test program of build-win64, each in its own folder as ctest would, in a fresh Wine
#      prefix (build-win64/wine-test) with the IPA Gothic font installed into its Fonts folder;
#   2. the headless runs of the sample game and of the e2e fixture games on the Linux and the
#      Windows build, their dumps and screenshots compared byte for byte;
#   3. a loose file with a Shift-JIS name (bg\夕焼け.bmp) found by the Windows build, and a save
#      written by one run and read back by the next, with Wine under LANG=en_US.UTF-8.
#   4. the unzipped package in a prefix without Japanese fonts, its own sample game shown as Linux
#      shows it, its README naming the files a player looks for.
#   5. the sample game in a folder with a Japanese name (played and saved, --lint, --explore,
#      velmora-arc list/extract/pack), velmora-arc's Japanese names in a console (under script(1)),
#      velmora.exe beside a game started from another folder, and, for root, a read-only mount:
#      saves in %APPDATA%, or when that refuses them too, one box in the game.
# The native build (build/, or $VELMORA_BUILD_DIR) is built first when needed: it makes the
# sample game and the fixture pictures that need host tools, and is the side compared against.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_WIN_BUILD_DIR:-$root/build-win64}
native=${VELMORA_BUILD_DIR:-$root/build}
jobs=${VELMORA_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
say() { printf '[windows-test %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
started=$SECONDS

[ -f "$build/velmora.exe" ] || { say "no Windows build in $build: run scripts/windows.sh first"; exit 2; }

# Every program runs with an English locale: nothing may depend on a Japanese system. Wine maps
# file names through the locale's character set, so the locale must exist on this machine.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
  say "adding the en_US.UTF-8 locale"
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends locales >/dev/null
  fi
  localedef -i en_US -f UTF-8 en_US.UTF-8
fi
export LANG=en_US.UTF-8 LC_ALL=
export WINEDEBUG=-all WINEPREFIX=$build/wine-test WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

say "making a fresh Wine prefix in $WINEPREFIX"
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$fonts/ipag.ttf"
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'IPAGothic (TrueType)' /t REG_SZ \
  /d ipag.ttf /f >/dev/null 2>&1
wineserver -w

"$root/scripts/deps.sh"  # the native side's packages (sox, ffmpeg, ImageMagick ...), when missing
say "native build in $native (the sample game, host-made fixtures, the side compared against)"
VELMORA_BUILD_DIR=$native VELMORA_JOBS=$jobs "$root/scripts/build.sh" >/dev/null
ctest --test-dir "$native" -j "$jobs" -R 'E2eLayers|E2eTransitions' >/dev/null || {
  say "the native e2e layer and transition suites fail: fix them first"
  exit 1
}
# Pictures the layer fixtures draw with ImageMagick, which Windows programs cannot start.
mkdir -p "$build/tests/e2e-layers/run"
for assets in "$native"/tests/e2e-layers/run/assets-*; do
  [ -d "$assets" ] && rm -rf "$build/tests/e2e-layers/run/$(basename "$assets")" &&
    cp -r "$assets" "$build/tests/e2e-layers/run/"
done

# --- 1. the test programs ---------------------------------------------------------------------
# Tests left out under Wine, each for a reason of the platform, not of the engine:
#  - their fixtures are made at test time by Linux programs (sox, oggenc, ffmpeg, ImageMagick's
#    convert, espeak-ng) or shell scripts, which a Windows program cannot start;
#  - they check POSIX-only rules: symbolic links in a packed folder, case-sensitive disk names
#    (Windows finds a file whatever the case, so the name keeps the case asked for), fontconfig.
skip=(
  # sox, oggenc, espeak-ng make the sounds
  'SoundSystemTest.*' 'SoundCommandsTest.*' 'SoundRestoreTest.*' 'WaveReaderTest.*' 'OggStreamTest.*'
  'VoiceRulesTest.*' 'AudioVirtualOutput.WritesAWaveFileThatSoxReads' 'HeadlessSound.*'
  'SoundPause.*' 'SoundVoice.*' 'SoundFormat.*' 'SoundOgg.*' 'SoundEnd.*' 'SoundLevel.*' 'SoundFade.*'
  'SoundBadInput.*' 'SoundMaster.*' 'ServicesE2e.AutoReadWaitsForTheVoiceToEnd' 'ServicesE2e.MaleSpeakersComeFromTheGameDirectory'
  # ffmpeg makes the clips (the movies are compared below instead)
  'MoviePlayerTest.*' 'MovieSoundTest.*' 'MovieRun.*' 'MovieSoundRun.*'
  # ImageMagick makes or reads the pictures
  'PngTest.ScreenshotIsRgbAndReadableByImageMagick' 'PngTest.ReadsImageMagickPngAndRefusesOthers'
  'ImageLoaderTest.*' 'SurfaceRecordFileTest.*' 'ScreenInvariant.*'
  'Commands.BglockFreezesTheScreen' 'Commands.CopyFromFileAndBetweenLayers' 'Commands.FillBlackWhite'
  'Commands.FillWithColourZeroOrBase' 'Commands.NamedFilterOnLoad' 'Commands.ReadReplacesOrAddsAnImage'
  'Commands.ScreenSlotsRoundTripAndBadSlots' 'Commands.SetPosWithKeywordsCentresImageZero'
  'Commands.ZoomReadOutsideOneToHundredLoadsPlain' 'ScriptCommands.BadTargetsDoNothing'
  'ScriptCommands.BglockAndScreenSlots' 'ScriptCommands.DefaultLayerStandsInForAnAbsentTarget'
  'ScriptCommands.FillOfBaseSetsTheBackgroundColour' 'ScriptCommands.FilterCommandsShareOneTable'
  # shell scripts stand in for programs; velmora-arc and velmora are run through sh
  'ShellExecTest.*' 'ArcToolTest.*' 'ExploreRun.CommandLineWritesReportAndGraphAndFailsOnErrors'
  'ExploreRun.AClickEndsAutoReadAsAPlayersClickDoes'
  # Graphviz's dot draws the story graph: a program of the host, not of the prefix
  'ExploreTest.StoryGraphMarksEndingsAndErrorsAndDrawsThroughDot' 'ExploreRun.TwoRunsGiveTheSameReportAndTheGraphIsDrawn'
  # a sparse file of 4 GiB made with truncate
  'DiskFileTest.AFileOfFourGigabytesOrMoreIsNotReadAsItsLowBits'
  # POSIX rules: fontconfig configuration, symbolic links, case-sensitive disk names
  'NoFontTest.*' 'BuildArchiveTest.WritesTheLayoutAndEveryFileReadsBack' 'PathMapTest.ExactThenCaseInsensitiveThenUtf8'
)
filter="-$(IFS=:; echo "${skip[*]}")"

logs=$build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t programs < <(find "$build/tests" -name '*_tests.exe' -not -path '*/CMakeFiles/*' | sort)
say "running ${#programs[@]} test programs under Wine, $jobs at a time (logs: $logs)"
run_program() {
  local exe=$1 logs=$2 filter=$3
  local name
  name=$(basename "$exe" .exe)
  (cd "$(dirname "$exe")" && timeout 600 wine "$(basename "$exe")" --gtest_filter="$filter" --gtest_color=no) \
    >"$logs/$name.log" 2>&1
  echo $? >"$logs/$name.rc"
  printf '  %-28s %s\n' "$name" "$(grep -E '^\[  (PASSED|FAILED)  \] [0-9]+ test' "$logs/$name.log" | tail -n 1 || echo "exit $(cat "$logs/$name.rc")")" >&2
}
export -f run_program
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_program "$@"' _ {} "$logs" "$filter"

passed=0 failed=0 broken=()
for exe in "${programs[@]}"; do
  name=$(basename "$exe" .exe)
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$logs/$name.log" | tail -n 1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$logs/$name.log" | tail -n 1)
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
  # The last summary line is the program's own (a child it starts prints one too). A program that
  # crashed may still exit 0 under Wine: it has no summary line then.
  if [ "$(cat "$logs/$name.rc")" != 0 ] || [ -z "$p$f" ]; then broken+=("$name"); fi
done

# --- 2. the same engine: Linux and Windows runs compared byte for byte --------------------------
compare_dir=$build/compare
rm -rf "$compare_dir"
mkdir -p "$compare_dir"
differences=0
compared=0
# Runs one game copy on both builds: NAME GAME_DIR DRIVE_FILE
run_both() {
  local name=$1 game=$2 drive=$3
  for side in linux windows; do
    rm -rf "$compare_dir/$name-$side"
    cp -r "$game" "$compare_dir/$name-$side"
  done
  local out=$compare_dir/$name
  # Each side starts in its own game folder: the drive file's relative screenshots land there.
  (cd "$out-linux" && "$native/velmora" --headless --max-ticks 4000 --drive "$drive" --dump "$out-linux/dump.json" \
    --audio-out "$out-linux/audio-out.wav" "$out-linux" >"$out-linux.log" 2>&1) || true
  (cd "$out-windows" && wine "$build/velmora.exe" --headless --max-ticks 4000 --drive "$drive" \
    --dump "$out-windows/dump.json" --audio-out "$out-windows/audio-out.wav" "$out-windows" >"$out-windows.log" 2>&1) || true
  local file rel
  while IFS= read -r file; do
    rel=${file#"$compare_dir/$name-linux/"}
    compared=$((compared + 1))
    if cmp -s "$file" "$compare_dir/$name-windows/$rel"; then
      continue
    fi
    # The Vorbis decoder's floating point goes through each C library's own maths: the sound may
    # differ by the last bit of a sample, never by more.
    if [ "${rel##*/}" = audio-out.wav ]; then
      local peak bytes
      peak=$(sox -m "$file" -v -1 "$compare_dir/$name-windows/$rel" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }' || true)
      bytes=$( (cmp -l "$file" "$compare_dir/$name-windows/$rel" 2>/dev/null || true) | wc -l)
      if awk -v p="${peak:-1}" 'BEGIN { exit !(p <= 1.5 / 32768) }'; then
        say "  $name: $rel: $bytes bytes differ by one step of the last bit at most"
        continue
      fi
    fi
    say "  DIFFERS: $name: $rel"
    differences=$((differences + 1))
  done < <(find "$compare_dir/$name-linux" -type f \( -name '*.png' -o -name 'dump.json' -o -name 'audio-out.wav' \) | sort)
}

say "comparing the headless runs of the Linux and the Windows build"
run_both sample "$native/game/sample" "$root/game/screenshot.drive"
for cases in "$root/tests/e2e-layers/cases" "$root/tests/transitions/cases"; do
  suite=$(basename "$(dirname "$cases")")
  for case in "$cases"/*/; do
    name=$(basename "$case")
    made=$native/tests/$suite/run/$name
    [ -d "$made" ] || continue
    # The game as the native test laid it out, without what its run wrote.
    game=$compare_dir/source-$name
    rm -rf "$game"
    cp -r "$made" "$game"
    find "$game" -maxdepth 1 -type f \( -name '*.png' -o -name 'dump.json' -o -name 'log.txt' \) -delete
    run_both "$suite-$name" "$game" "$case/drive.txt"
  done
done
# Movies through the FFmpeg built for Windows: MPEG-4 video with AAC sound in MP4, and the same
# in AVI, the clips made here by the ffmpeg tool.
movie=$compare_dir/source-movie
rm -rf "$movie"
mkdir -p "$movie/scx" "$movie/mov"
for container in mp4 avi; do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi \
    -i sine=frequency=440:sample_rate=44100 -frames:v 12 -shortest -c:v mpeg4 -pix_fmt yuv420p -c:a aac \
    "$movie/mov/clip.$container" </dev/null
done
printf '/WAIT\r\n/MOVIE "mov\\clip.mp4"\r\n/MOVIE "mov\\clip.avi"\r\n/SET '"'"'next'"'"' "1"\r\n/KEYWAIT\r\n' \
  >"$movie/scx/init_system.scx"
printf 'tick 3\nscreenshot mp4-a.png\ntick 4\nscreenshot mp4-b.png\ntick 9\nscreenshot avi-a.png\ntick 4\nscreenshot avi-b.png\ntick 20\n' \
  >"$compare_dir/movie.drive"
run_both movie "$movie" "$compare_dir/movie.drive"
say "  $compared files compared, $differences differ"

# --- 3. a Shift-JIS file name and a save round trip under an English locale --------------------
say "Shift-JIS names and saves under LANG=$LANG"
check=$build/check-sjis
rm -rf "$check"
mkdir -p "$check/scx" "$check/bg"
cp "$native/tests/e2e-layers/run/"assets-*/bg/sky.bmp "$check/bg/夕焼け.bmp"
iconv -f UTF-8 -t CP932 >"$check/scx/init_system.scx" <<'EOF'
/READSYSDAT "sys.dat"
/SYSGET 'setup'
/JUMP @LOAD [$ret==1]
/SYSSET 'setup' [1]
/WAIT [40]
/READ <BG> "bg\夕焼け.bmp"
/DISPON <BG>
/SET 'hero' "夕焼けのアキ"
/SAVEDATA [0]
/SAVEDATA (1,2) [0] '夕焼けの道'
/WAIT [40]
/END
#LOAD
/WAIT [40]
/SET 'hero' "Ren"
/LOADDATA (1,2) [5]
/SYSSET 'got' [$ret]
/LOADDATA [5]
/END
EOF
sed -i 's/$/\r/' "$check/scx/init_system.scx"
printf 'tick 5\nscreenshot first.png\ntick 5\n' >"$check/drive.txt"
sjis_ok=1
(cd "$check" && wine "$build/velmora.exe" --headless --max-ticks 200 --drive drive.txt --dump first.json . \
  >first.log 2>&1) || true
(cd "$check" && wine "$build/velmora.exe" --headless --max-ticks 200 --drive drive.txt --dump second.json . \
  >second.log 2>&1) || true
expect() {
  if grep -q -- "$2" "$check/$1"; then say "  ok: $1 has $2"; else say "  FAILED: $1 lacks $2"; sjis_ok=0; fi
}
expect first.json '"file": "bg\\\\夕焼け.bmp"'
expect first.json '"w": 800, "h": 600'
expect second.json '"hero": "夕焼けのアキ"'
expect second.json '"got": "12"'
expect second.json '"slots": \[0, 5\]'
[ -f "$check/save12.dat" ] && say "  ok: save12.dat written" || { say "  FAILED: no save12.dat"; sjis_ok=0; }

# --- 4. the package on its own: unzipped into a prefix without any Japanese font -------------------
say "the unzipped package in a prefix without Japanese fonts"
package_ok=1
if [ -f "$build/velmora-win64.zip" ]; then
  wineserver -k 2>/dev/null || true
  bare=$build/wine-bare
  rm -rf "$bare" "$build/unzipped"
  WINEPREFIX=$bare wineboot -i >/dev/null 2>&1
  unzip -q "$build/velmora-win64.zip" -d "$build/unzipped"
  # The package's own sample game, started as a shortcut starts it: "velmora.exe sample" in the
  # velmora folder (the drive file's screenshot lands in that folder).
  unzipped=$build/unzipped/velmora
  (cd "$unzipped" && WINEPREFIX=$bare wine velmora.exe --headless --max-ticks 4000 \
    --drive "$(winepath -w "$root/game/screenshot.drive")" sample >"$compare_dir/package-game.log" 2>&1) || true
  WINEPREFIX=$bare wineserver -w
  if cmp -s "$unzipped/screenshot.png" "$compare_dir/sample-linux/screenshot.png"; then
    say "  ok: the package's sample game shows what Linux shows (the shipped IPA Gothic)"
  else
    say "  FAILED: the package's screenshot differs from the Linux one"
    package_ok=0
  fi
  for doc in sysdata.dat save11.dat save00.dat APPDATA --save-dir 'sample'; do
    if ! grep -qF -- "$doc" "$unzipped/README.txt"; then
      say "  FAILED: the player's README.txt does not name $doc"
      package_ok=0
    fi
  done
else
  say "  no $build/velmora-win64.zip: run scripts/windows.sh"
  package_ok=0
fi
sjis_ok=$((sjis_ok && package_ok))

# --- 5. the player's folders: a Japanese name, the console, a game beside velmora.exe, read-only -----
say "a game in a folder with a Japanese name, the console, a game beside velmora.exe, a folder that refuses files"
paths_ok=1
check() {  # WHAT COMMAND...: says ok or FAILED
  local what=$1
  shift
  if "$@"; then say "  ok: $what"; else say "  FAILED: $what"; paths_ok=0; fi
}
has() { grep -qF -- "$2" "$1"; }  # FILE TEXT, the text as it is
lacks() { ! grep -qF -- "$2" "$1"; }
area=$build/check-paths
rm -rf "$area"
jp=$area/ゲーム/夕暮れのき
mkdir -p "$jp"
cp -r "$native/game/sample/." "$jp/"
wjp=$(winepath -w "$jp")
warea=$(winepath -w "$area")
# Past the movie, a new game, the name as it is, a line, the save screen's first slot (save11.dat).
printf 'tick 10\nclick 400 300\ntick 60\nclick 400 348\ntick 60\nkey RETURN\ntick 60\nclick 400 300\ntick 30\nkey S\ntick 10\nclick 230 160\ntick 10\nrclick 400 300\ntick 10\n' \
  >"$area/walk.drive"
(cd "$jp" && wine "$build/velmora.exe" --headless --max-ticks 600 --drive "$warea\\walk.drive" --dump dump.json . \
  >"$area/play.log" 2>&1) || true
check "the sample game plays in $wjp and saves there" test -f "$jp/save11.dat" -a -f "$jp/sysdata.dat" -a -f "$jp/dump.json"
check "that folder is not taken for a read-only one" lacks "$area/play.log" 'read-only'
wine "$build/velmora.exe" --lint "$wjp" >"$area/lint.log" 2>&1 || true
check "--lint checks it" has "$area/lint.log" ' 0 problems'
wine "$build/velmora.exe" --explore --max-states 40 --report "$warea\\ゲーム\\報告.json" "$wjp" >"$area/explore.log" 2>&1 || true
check "--explore enters it and writes its report beside it" test -s "$area/ゲーム/報告.json"
check "--explore finds no fault of the folder" lacks "$area/explore.log" 'cannot enter'
wine "$build/velmora-arc.exe" list "$wjp\\scx.arc" >"$area/list.log" 2>&1 || true
check "velmora-arc lists an archive there" has "$area/list.log" 'scx\init_system.scx'
wine "$build/velmora-arc.exe" extract "$wjp\\scx.arc" "$warea\\ゲーム\\取り出し" >"$area/extract.log" 2>&1 || true
check "velmora-arc extracts it into a Japanese folder" test -f "$area/ゲーム/取り出し/scx/init_system.scx"
cp "$area/ゲーム/取り出し/scx/title.scx" "$area/ゲーム/取り出し/scx/夕焼け.scx"
(cd "$area/ゲーム/取り出し" && wine "$build/velmora-arc.exe" pack scx >"$area/pack.log" 2>&1) || true
wine "$build/velmora-arc.exe" list "$warea\\ゲーム\\取り出し\\scx.arc" >"$area/list2.log" 2>&1 || true
check "velmora-arc packs a folder there, a Japanese entry name in UTF-8 to a pipe" has "$area/list2.log" 'scx\夕焼け.scx'
# A console: under script(1) Wine gives velmora-arc.exe a console on the terminal, which shows
# what WriteConsoleW wrote in the terminal's UTF-8; bytes written as they are would be read in the
# console's code page instead.
# The console draws with cursor movements between the characters; without them the text reads on.
script -q -e -c "wine '$build/velmora-arc.exe' list '$warea\\ゲーム\\取り出し\\scx.arc'" "$area/console.raw" >"$area/script.log" 2>&1 || true
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$area/console.raw" >"$area/console.txt"
check "a console shows the Japanese entry name (WriteConsoleW)" has "$area/console.txt" 'scx\夕焼け.scx'
# velmora.exe beside the game, started from another folder without a game folder named.
cp "$build/velmora.exe" "$jp/velmora.exe"
(cd "$area" && wine "$wjp\\velmora.exe" --headless --max-ticks 100 --dump "$warea\\beside.json" >"$area/beside.log" 2>&1) || true
check "velmora.exe beside the game plays it from another folder" has "$area/beside.json" '"fileName": "scx\\init_system.scx"'
check "and says which folder it played" has "$area/beside.log" "playing the game in the program's folder $wjp"
# A folder that refuses files whatever its attributes say: a read-only mount, for root only.
if [ "$(id -u)" -eq 0 ] && unshare -m true >"$area/unshare.log" 2>&1; then
  ro=$area/readonly
  mkdir -p "$ro"
  cp -r "$native/game/sample/." "$ro/"
  roaming=$(winepath -u 'C:\users')/$(id -un)/AppData/Roaming
  # The wineserver opens the files: it must start inside the namespace that holds the mounts.
  run_read_only() {  # LOG DUMP FOLDER...
    local log=$1 dump=$2
    shift 2
    wineserver -k >>"$area/wineserver.log" 2>&1 || true
    wineserver -w >>"$area/wineserver.log" 2>&1 || true
    local mounts=""
    local i=0
    for folder in "$@"; do mounts+="mount --bind -o ro \"\$$i\" \"\$$i\" && "; i=$((i + 1)); done
    unshare -m sh -c "${mounts}cd \"\$0\" && wine \"$build/velmora.exe\" --headless --max-ticks 600 --drive '$warea\\walk.drive' --dump '$dump' . >'$log' 2>&1; wineserver -w" "$@" || true
  }
  run_read_only "$area/readonly.log" "$warea\\readonly.json" "$ro"
  check "a read-only game folder is said" has "$area/readonly.log" 'is read-only; saves go to C:\users\'
  saved=$(find "$roaming/velmora" -name save11.dat 2>"$area/find.log" | head -n 1)
  check "its save goes to %APPDATA%\\velmora" test -n "$saved" -a ! -e "$ro/save11.dat"
  run_read_only "$area/nowhere.log" "$warea\\nowhere.json" "$ro" "$roaming/velmora"
  check "a save that cannot be written anywhere is said on the terminal" has "$area/nowhere.log" 'the game could not be saved to save11.dat'
  told=0
  [ -f "$area/nowhere.json" ] && told=$(grep -o '"caption": "セーブエラー"' "$area/nowhere.json" | wc -l)
  check "and once in a box in the game" test "$told" -eq 1
else
  say "  (the read-only mount needs root and a mount namespace: left out)"
fi
sjis_ok=$((sjis_ok && paths_ok))

wineserver -k 2>/dev/null || true
say "unit and e2e tests under Wine: $passed passed, $failed failed${broken:+, programs that did not finish cleanly: ${broken[*]}}"
say "done in $((SECONDS - started)) s"
# The plain closing line that test runners read.
echo "windows: $((passed + compared - differences + sjis_ok)) passed, $((failed + differences + 1 - sjis_ok)) failed"
[ "$failed" -eq 0 ] && [ ${#broken[@]} -eq 0 ] && [ "$differences" -eq 0 ] && [ "$sjis_ok" -eq 1 ]
