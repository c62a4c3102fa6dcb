#!/usr/bin/env bash
# Records what every headless run of the test suite produced (the dump, the screenshots, the
# audio, the messages and the exit status), keyed by what went in (the arguments, the drive file
# and the game folder's files), so that two builds can be compared run for run:
#
#   scripts/record-runs.sh BUILD_DIR OUT_DIR      record every headless run of BUILD_DIR's tests
#   diff -r OUT_A OUT_B                           the runs whose results differ
#
# The velmora program of BUILD_DIR is wrapped while the tests run and restored afterwards.
# VELMORA_RECORD_TESTS (a ctest -R pattern) picks the tests, VELMORA_RECORD_EXCLUDE (-E) leaves
# some out; VELMORA_RECORD_PROGRAM runs each
# headless run through another program taking the same command line (scripts/web-run.sh);
# VELMORA_RECORD_AUDIO=1 keeps the --audio-out WAV files too, not only their digests.
set -euo pipefail

build=$(cd "${1:?build dir}" && pwd)
out=$(mkdir -p "${2:?output dir}" && cd "$2" && pwd)
real="$build/velmora.recorded"

[ -x "$build/velmora" ] || { echo "record-runs: no velmora in $build" >&2; exit 2; }
[ -e "$real" ] && { echo "record-runs: $real exists (an earlier run was cut short?)" >&2; exit 2; }
mv "$build/velmora" "$real"
restore() { mv -f "$real" "$build/velmora"; }
trap restore EXIT

cat >"$build/velmora" <<'WRAPPER'
#!/usr/bin/env bash
real="$(dirname "$0")/velmora.recorded"
out="$VELMORA_RECORD_DIR"
headless=0 drive="" dump="" audio="" game=""
prev=""
for a in "$@"; do
  case "$prev" in
    --drive) drive=$a ;;
    --dump) dump=$a ;;
    --audio-out) audio=$a ;;
  esac
  [ "$a" = --headless ] && headless=1
  prev=$a
done
[ $# -gt 0 ] && game="${!#}"
if [ $headless = 0 ] || [ ! -d "$game" ]; then exec "$real" "$@"; fi

norm() { sed -e "s#$game#GAME#g" -e 's/0x[0-9a-f]\{6,\}/0xADDRESS/g'; }
material=$( {
  printf '%s\n' "$@" | norm
  [ -f "$drive" ] && norm <"$drive"
  # Sounds made by the tests' encoders, and archives holding them, differ from run to run (stream
  # serials): their names.
  (cd "$game" && find . -type f ! -name "*.json" ! -name drive.txt ! -name "*.log" ! -name "*.ogg" ! -name "*.wav" ! -name "*.arc" \
    -print0 | LC_ALL=C sort -z | xargs -0r sha256sum)
  (cd "$game" && find . -type f \( -name "*.ogg" -o -name "*.wav" -o -name "*.arc" \) | LC_ALL=C sort)
} )
key=$(printf '%s' "$material" | sha256sum | cut -c1-16)

# The run goes on in the background so that signals sent to this wrapper reach it.
"${VELMORA_RECORD_PROGRAM:-$real}" "$@" >"/tmp/velmora-record.$$" 2>&1 &
child=$!
trap 'kill -TERM $child 2>/dev/null' TERM EXIT
trap 'kill -INT $child 2>/dev/null' INT
rc=0
while :; do
  wait $child && rc=0 || rc=$?
  kill -0 $child 2>/dev/null || break
done
trap - TERM INT EXIT
cat "/tmp/velmora-record.$$"
dir="$out/$key"
mkdir -p "$dir"
norm <"/tmp/velmora-record.$$" >"$dir/output.txt"
rm -f "/tmp/velmora-record.$$"
echo "$rc" >"$dir/exit"
printf '%s\n' "$material" >"$dir/input.txt"
[ -n "$dump" ] && [ -f "$dump" ] && norm <"$dump" >"$dir/dump.json"
[ -n "$audio" ] && [ -f "$audio" ] && sha256sum <"$audio" >"$dir/audio.sha256"
[ -n "$audio" ] && [ -f "$audio" ] && [ -n "${VELMORA_RECORD_AUDIO:-}" ] && cp "$audio" "$dir/audio.wav"
if [ -f "$drive" ]; then
  n=0
  while read -r directive path; do
    [ "${directive,,}" = screenshot ] || continue
    case "$path" in /*) ;; *) path="$PWD/$path" ;; esac  # relative to where the run started
    [ -f "$path" ] && cp "$path" "$dir/screenshot$n.png"
    n=$((n + 1))
  done <"$drive"
fi
exit $rc
WRAPPER
chmod +x "$build/velmora"

echo "record-runs: running the tests of $build, recording into $out" >&2
filter=()
[ -n "${VELMORA_RECORD_TESTS:-}" ] && filter=(-R "$VELMORA_RECORD_TESTS")
[ -n "${VELMORA_RECORD_EXCLUDE:-}" ] && filter+=(-E "$VELMORA_RECORD_EXCLUDE")
VELMORA_RECORD_DIR="$out" ctest --test-dir "$build" -j "${VELMORA_JOBS:-$(nproc)}" --timeout 600 "${filter[@]}" \
  >"$out.ctest.log" 2>&1 || { echo "record-runs: tests failed, see $out.ctest.log" >&2; exit 1; }
echo "record-runs: $(ls "$out" | wc -l) headless runs recorded" >&2
