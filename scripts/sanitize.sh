#!/usr/bin/env bash
# The whole test suite under AddressSanitizer with UndefinedBehaviorSanitizer (build-asan/),
# then under ThreadSanitizer (build-tsan/). By hand, not in CI. VELMORA_JOBS sets the build and
# test jobs (default: all cores). Exit status 1 when either run has a failure.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMORA_JOBS:-$(nproc)}
status=0
run() {  # run NAME SANITIZERS
  local dir=build-$1
  echo "== $2: building in $dir/"
  if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCH=OFF \
         -DVELMORA_SANITIZE="$2" >/dev/null || ! cmake --build "$dir" -j "$jobs" >/dev/null; then
    echo "== $2: the build failed"
    status=1
    return
  fi
  echo "== $2: running the tests"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$PWD/scripts/sanitize-leaks.supp \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
     ctest --test-dir "$dir" -j "$jobs" --output-on-failure >"$dir/sanitize.log" 2>&1; then
    echo "== $2: $(grep -E 'tests passed' "$dir/sanitize.log")"
  else
    grep -E 'tests passed|\(Failed\)|\(Timeout\)|Exception' "$dir/sanitize.log"
    echo "== $2: failures above; the whole log is $dir/sanitize.log"
    status=1
  fi
}
run asan address,undefined
run tsan thread
exit $status
