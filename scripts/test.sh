#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The test run is compact: one
# progress line (rewritten in place on a terminal, a line every tenth of the run otherwise), every
# failing test in full with its output, and ctest's summary. Then the Debian packages tested in a
# fresh Debian 12 (scripts/package.sh --test), the Windows build and its tests under Wine, and the
# web build and its tests in headless Chromium: scripts/windows.sh and scripts/web.sh build their
# libraries into caches outside the clone the first time (a cold cache costs their build once), so
# every run tests Windows and the browser. VELMORA_WINDOWS=0, VELMORA_PACKAGE=0 and VELMORA_WEB=0
# leave those steps out, for a quick local run only.
# The exit status is non-zero when any test failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# A clean build has no warning: the tests' build keeps it so.
scripts/build.sh -DVELMORA_WERROR=ON
build_dir=${VELMORA_BUILD_DIR:-build}
tty=0
[ -t 1 ] && tty=1
set +e
ctest --test-dir "$build_dir" --output-on-failure -j "${VELMORA_JOBS:-$(nproc)}" --timeout 600 2>&1 |
  awk -v tty="$tty" '
    function progress(force) {
      line = sprintf("tests: %d/%d done, %d failed", done, total, failed)
      if (tty) { printf "\r%s", line; fflush(); shown = 1 }
      else if ((force || done >= next_report) && done != reported) {
        print line; fflush(); reported = done
        while (next_report <= done) next_report += step
      }
    }
    function end_progress() { if (tty && shown) { printf "\n"; shown = 0 } }
    /^Internal ctest changing|^Test project|^ *Start +[0-9]+:/ { next }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      split(substr($0, 1, RLENGTH), counts, "/")
      done = counts[1] + 0
      total = counts[2] + 0
      if (step == 0) { step = int(total / 10); if (step < 1) step = 1; next_report = step }
      if ($0 ~ /[ .]Passed +[0-9.]+ sec$/) { in_failure = 0; progress(done == total); next }
      failed++
      in_failure = 1
      end_progress()
      print ""
      print
      next
    }
    /^[0-9]+% tests passed/ { in_failure = 0; summary = 1; end_progress(); print ""; print; next }
    summary { print; next }
    in_failure { print; next }
  '
status=${PIPESTATUS[0]}
set -e

# The Debian packages: built, checked by lintian, installed into a fresh Debian 12 and tried there
# (about a minute and a half once its system is bootstrapped; VELMORA_PACKAGE=0 leaves it out).
if [ "${VELMORA_PACKAGE:-1}" != 0 ]; then
  if scripts/package.sh --test >"$build_dir/package-test.log" 2>&1; then
    grep -E "^velmora.*\.deb:|^  (Depends|lintian)|all green" "$build_dir/package-test.log" | sed 's/^/package: /'
  else
    cat "$build_dir/package-test.log"
    echo "package: FAILED (the whole log: $build_dir/package-test.log)"
    status=1
  fi
fi

case "${VELMORA_WINDOWS:-1}" in
  0) echo "windows: left out (VELMORA_WINDOWS=0)" ;;
  *) scripts/windows.sh --test || status=1 ;;
esac
case "${VELMORA_WEB:-1}" in
  0) echo "web: left out (VELMORA_WEB=0)" ;;
  *) { scripts/web.sh --harness && scripts/web-test.sh; } || status=1 ;;
esac
exit "$status"
