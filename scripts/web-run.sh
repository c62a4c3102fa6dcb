#!/usr/bin/env bash
# A headless run through the web build in headless Chromium, with the native program's command
# line: scripts/web-run.sh --headless --drive FILE --dump FILE GAME_DIR ... writes the same files
# at the same paths (dumps, the drive file's screenshots, the --audio-out WAV, saves) and exits
# with the same status. Needs scripts/web.sh to have built build-web/site (VELMORA_WEB_SITE).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${VELMORA_WEB_SITE:-$root/build-web/site}
if [ ! -d "$root/web/node_modules/playwright-core" ]; then
  echo "web-run: the test harness is not installed: scripts/web.sh --harness" >&2
  exit 2
fi
exec node "$root/web/harness/run.mjs" "$site" "$@"
