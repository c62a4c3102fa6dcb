#!/usr/bin/env bash
# Installs what is missing, builds the engine and the sample game, and plays it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build_dir=${VELMORA_BUILD_DIR:-build}
if [ ! -d "$build_dir/game/sample" ]; then
  echo "play: the sample game has not been built yet" >&2
  exit 1
fi
exec "$build_dir/velmora" "$@" "$build_dir/game/sample"
