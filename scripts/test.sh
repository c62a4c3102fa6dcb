#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build_dir=${VELMORA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "${VELMORA_JOBS:-$(nproc)}" --timeout 600
