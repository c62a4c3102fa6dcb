#!/usr/bin/env bash
# The tests of the web build, in headless Chromium (Debian's, driven by playwright-core):
#
#   1. every headless run of the e2e suites (the fixture games and the sample game) recorded from
#      the native build and again through scripts/web-run.sh: dumps, screenshots, messages and exit
#      statuses must be equal byte for byte; the mixed sound is compared sample by sample;
#   2. the page itself (web/harness/play.mjs): the sample game played through real input events,
#      a reload keeping the save, bad input giving a clear message (its pictures go to
#      build-web/test/pictures, VELMORA_WEB_PICTURES); then the time to the first frame of the
#      sample game and of a 300 MB game, and the tick time against the native build.
#
#   scripts/web-test.sh [--runs-only|--page-only]
# Needs the native build (build/, VELMORA_BUILD_DIR) and the web site (scripts/web.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${VELMORA_BUILD_DIR:-$root/build}
site=${VELMORA_WEB_SITE:-$root/build-web/site}
out=${VELMORA_WEB_TEST_OUT:-$root/build-web/test}
what=all
case ${1:-} in
  --runs-only) what=runs ;;
  --page-only) what=page ;;
  "") ;;
  *) echo "web-test: unknown option $1" >&2; exit 2 ;;
esac
say() { printf '[web-test %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
[ -x "$native/velmora" ] || { say "no native build in $native"; exit 2; }
[ -f "$site/velmora.wasm" ] || { say "no web site in $site: scripts/web.sh"; exit 2; }
[ -d "$root/web/node_modules/playwright-core" ] || (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
failed=0

if [ "$what" != page ]; then
  # The headless suites; the window, desktop and signal tests need a real display or process.
  tests='^(HeadlessExit|HeadlessInput|HeadlessStart|HeadlessCommandLine|HeadlessSound|HeadlessDrive|HeadlessButtons'
  tests+='|SampleGame|E2eLayers[A-Za-z]*|Cases/E2e[A-Za-z]*|ServicesE2e|Sound(Level|End|Ogg|Format|Voice|Pause|Fade|Master|BadInput)'
  tests+='|SaveLoadE2e|TextEntryE2e|MovieSoundRun|MovieRun)\.'
  # One kills a real process in the middle of a save (the browser's run is another process); one
  # copies the program beside a game (the browser has no program folder, and the recording's
  # program is a wrapper that finds the real one beside itself); one hides the machine's fonts from
  # fontconfig (the page brings its own fonts, so there is nothing to hide).
  export VELMORA_RECORD_EXCLUDE='SaveLoadE2e\.TheNextStartRemovesTheLeftoversOfKilledSavesOnly|HeadlessStart\.AGameBesideTheProgramPlaysFromAnyFolder|HeadlessStart\.NoFontAtAllIsToldOnceAndTheGamePlaysOn'
  rm -rf "$out/native" "$out/web"
  mkdir -p "$out"
  say "recording the native runs"
  VELMORA_JOBS=${VELMORA_JOBS:-4} VELMORA_RECORD_AUDIO=1 VELMORA_RECORD_TESTS=$tests \
    "$root/scripts/record-runs.sh" "$native" "$out/native" || failed=1
  say "recording the same runs through the web build"
  # One Chromium for all of them, a new empty context a run, instead of a browser started for each.
  coproc browser_server { exec node "$root/web/harness/browser-server.mjs"; }
  browser_pid=$browser_server_PID
  trap 'kill "$browser_pid" 2>/dev/null || true' EXIT
  read -r -t 60 browser_address <&"${browser_server[0]}" || { say "the shared Chromium did not start"; exit 1; }
  VELMORA_WEB_BROWSER=$browser_address VELMORA_RECORD_AUDIO=1 VELMORA_RECORD_TESTS=$tests \
    VELMORA_RECORD_PROGRAM="$root/scripts/web-run.sh" VELMORA_WEB_SITE="$site" \
    VELMORA_JOBS=${VELMORA_WEB_JOBS:-3} "$root/scripts/record-runs.sh" "$native" "$out/web" || failed=1
  kill "$browser_pid" 2>/dev/null || true
  wait "$browser_pid" 2>/dev/null || true
  trap - EXIT
  python3 "$root/web/compare-runs.py" "$out/native" "$out/web" || failed=1
fi

if [ "$what" != runs ]; then
  say "playing the sample game in the page"
  node "$root/web/harness/play.mjs" "$site" "${VELMORA_WEB_PICTURES:-$out/pictures}" || failed=1
  say "the first frame and the tick time"
  node "$root/web/harness/first-frame.mjs" "$site" || failed=1
  "$root/web/harness/tick-time.sh" "$native" || failed=1
fi
[ $failed -eq 0 ] && say "all passed" || say "FAILED"
exit $failed
