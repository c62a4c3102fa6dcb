#!/usr/bin/env bash
# Installs what is missing, builds the engine and the sample game, explores every branch of the
# game and draws its story: the summary on standard output, the report in
# build/game/explore-sample.json, the graph in docs/explore-sample.svg and, for the README, as
# docs/explore-sample.png (rsvg-convert); and the graph of the fixture game with planted faults
# as docs/explore-faults.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${VELMORA_BUILD_DIR:-build}
jobs=${VELMORA_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$jobs" --target velmora velmora-arc velmora-game
if [ ! -f "$build_dir/game/sample/scx.arc" ]; then
  echo "explore-sample: the sample game was not built (see the warnings of the configuration above)" >&2
  exit 1
fi
# The game folder is named as an author would name theirs; the report keeps it as given.
cd "$build_dir/game"
status=0
../velmora --explore sample --explore-name 湊 --report ../explore-sample.json \
  --graph ../../docs/explore-sample.svg || status=$?
cd ../..
rm -f docs/explore-sample.dot
rsvg-convert --background-color=white -o docs/explore-sample.png docs/explore-sample.svg
# The fixture game with a fault behind each option, for the README's example of errors.
cmake --build "$build_dir" -j "$jobs" --target explore_fixture_games >/dev/null
(cd "$build_dir/tests/explore/games" && ../../../velmora --explore faults --graph "$OLDPWD/docs/explore-faults.svg" >/dev/null) || true
rm -f docs/explore-faults.dot
rsvg-convert --background-color=white -o docs/explore-faults.png docs/explore-faults.svg
rm -f docs/explore-faults.svg
exit "$status"
