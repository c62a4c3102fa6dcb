#!/usr/bin/env bash
# Installs what is missing, builds the engine, the archive tool and the sample game (nothing
# else: scripts/test.sh builds the tests and benchmarks), and plays the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${VELMORA_BUILD_DIR:-build}
jobs=${VELMORA_JOBS:-$(nproc)}
echo "play: configuring the build in $build_dir" >&2
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "play: building the engine, the archive tool and the sample game" >&2
cmake --build "$build_dir" -j "$jobs" --target velmora velmora-arc velmora-game
if [ ! -f "$build_dir/game/sample/scx.arc" ]; then
  echo "play: the sample game was not built (see the warnings of the configuration above)" >&2
  exit 1
fi
exec "$build_dir/velmora" "$@" "$build_dir/game/sample"
