#!/usr/bin/env bash
# Fuzzing campaign, run by hand (not in CI): builds the libFuzzer targets with clang in
# build-fuzz/, seeds each from the sample game and the test fixtures, runs them side by side for
# MINUTES minutes each (default 10) and prints a table of target, executions, coverage and
# findings. Findings (crashes, leaks, timeouts) land in build-fuzz/findings/<target>/.
#   VELMORA_FUZZ_PARALLEL  targets running at once (default: all of them)
#   VELMORA_JOBS           build jobs (default: all cores)
#   VELMORA_FUZZ_TARGETS   a space-separated subset of targets to run
# The sample game's media come from a normal build (scripts/build.sh); without it the seeds are
# the fixtures of the source tree only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-10}
[[ $minutes =~ ^[0-9]+$ ]] && ((minutes > 0)) || { echo "usage: scripts/fuzz.sh [MINUTES]" >&2; exit 2; }
jobs=${VELMORA_JOBS:-$(nproc)}
out=$root/build-fuzz

echo "building the fuzz targets (clang) in build-fuzz/ ..."
CC=clang-14 CXX=clang++-14 cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON >/dev/null
cmake --build "$out" -j "$jobs" >/dev/null

mapfile -t all < <(find "$out/fuzz" -maxdepth 1 -type f -executable -printf '%f\n' | sort)
read -r -a targets <<<"${VELMORA_FUZZ_TARGETS:-${all[*]}}"
parallel=${VELMORA_FUZZ_PARALLEL:-${#targets[@]}}

# Seeds: files of the sample game (source and built) and of the tests, by what each target reads.
seed_dirs=("$root/game" "$root/tests" "$root/build/game/staging" "$root/build/game/sample")
seed() {  # seed TARGET PATTERN...
  local dir=$out/corpus/$1
  shift
  mkdir -p "$dir"
  local args=() p
  for p in "$@"; do args+=(-o -iname "$p"); done
  for d in "${seed_dirs[@]}"; do
    [[ -d $d ]] || continue
    find "$d" -type f -size -1024k \( "${args[@]:1}" \) -print0 2>/dev/null |
      while IFS= read -r -d '' f; do cp -n "$f" "$dir/seed-$(cksum <"$f" | cut -d' ' -f1)" 2>/dev/null || true; done
  done
}
seed sound_ogg_fuzz '*.ogg'
seed sound_wave_fuzz '*.wav'
seed graphics_image_fuzz '*.bmp' '*.tga'
seed fuzz_archive '*.arc'
seed fuzz_compressed_file '*.scx' '*.txt'
seed fuzz_lzss_decode '*.arc'
seed fuzz_lzss_encode '*.scx' '*.bmp'
seed script_index_fuzz '*.scx'
seed script_expression_fuzz '*.scx'
seed lint_fuzz '*.scx'
seed sjis_fuzz '*.scx' '*.txt'
seed text_fuzz '*.scx'
seed shell_drive_fuzz '*.drive' 'drive*.txt'
seed speakers_fuzz 'speakers.txt' 'voices.txt'
seed saveload_snapshot_fuzz 'save*.dat'
seed saveload_position_fuzz 'save*.dat'
seed system_data_fuzz 'sys*.dat'
seed movie_fuzz '*.avi' '*.mp4' '*.mpg' '*.webm' '*.ogv' '*.mkv'
# Generated seeds where the trees hold none: movies made by the ffmpeg tool, and command lines.
if command -v ffmpeg >/dev/null && [[ -z $(ls -A "$out/corpus/movie_fuzz") ]]; then
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=25 -f lavfi -i sine=frequency=440 \
    -frames:v 3 -shortest -c:v mpeg4 -c:a aac "$out/corpus/movie_fuzz/seed-clip.avi" </dev/null || true
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=25 -frames:v 3 -c:v mjpeg \
    "$out/corpus/movie_fuzz/seed-mjpeg.avi" </dev/null || true
fi
# A save file and a system data file written by the engine itself (from a normal build).
if [[ -x $root/build/velmora ]]; then
  game=$(mktemp -d)
  mkdir -p "$game/scx"
  printf '%s\r\n' '/CREATEMESWIN <MESWIN>' '/MES [1] seed' "/SET 'hero' \"Aki\"" '/SAVEDATA "save11.dat"' \
    '/READSYSDAT "sys.dat"' "/SYSSET 'speed' [33]" '/END' >"$game/scx/init_system.scx"
  if "$root/build/velmora" --headless --max-ticks 20 "$game" >/dev/null 2>&1; then
    for t in saveload_snapshot_fuzz saveload_position_fuzz; do cp "$game/save11.dat" "$out/corpus/$t/seed-engine-save"; done
    cp "$game/sys.dat" "$out/corpus/system_data_fuzz/seed-engine-sys"
  fi
  rm -rf "$game"
fi
mkdir -p "$out/corpus/command_line_fuzz"
printf -- '--headless\0--drive\0d.txt\0--max-ticks\0000100\0--dump\0o.json\0game' >"$out/corpus/command_line_fuzz/seed-headless"
printf -- '--lint\0game' >"$out/corpus/command_line_fuzz/seed-lint"

echo "running ${#targets[@]} targets for $minutes minute(s) each, $parallel at a time ..."
run_one() {
  local t=$1 dir=$out/corpus/$1
  mkdir -p "$dir" "$out/findings/$t" "$out/logs"
  # libvorbis has no frame pointers: only the slow unwinder reaches libvorbisfile, whose known
  # leak inside ov_open_callbacks the suppression names.
  local asan=""
  [[ $t == sound_ogg_fuzz ]] && asan=fast_unwind_on_malloc=0
  ASAN_OPTIONS=$asan LSAN_OPTIONS=suppressions=$out/fuzz/sound_lsan.supp \
    "$out/fuzz/$t" -max_total_time=$((minutes * 60)) -print_final_stats=1 -timeout=30 -rss_limit_mb=2560 \
    -max_len=65536 -artifact_prefix="$out/findings/$t/" "$dir" >"$out/logs/$t.log" 2>&1 || true
}
export -f run_one
export out minutes
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

printf '\n%-24s %14s %10s %9s\n' target executions coverage findings
for t in "${targets[@]}"; do
  log=$out/logs/$t.log
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
  findings=$(find "$out/findings/$t" -type f | wc -l)
  printf '%-24s %14s %10s %9s\n' "$t" "${execs:-0}" "${cov:-0}" "$findings"
done
