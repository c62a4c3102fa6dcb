#!/usr/bin/env bash
# Builds the Debian packages of velmora with CPack and checks them with lintian:
#   velmora_VERSION_ARCH.deb        the engine, the archive tool, man pages, desktop entry, icon, metainfo
#   velmora-sample_VERSION_all.deb  the sample game under /usr/share/games/velmora/sample
#
#   scripts/package.sh          build the packages into build-package/packages/ and run lintian
#   scripts/package.sh --test   the same, then install them with apt into a fresh minimal Debian 12
#                               and try them there as a player would (scripts/package-test.sh:
#                               headless runs, saves, --lint, --explore, the desktop entry in a window
#                               under Xvfb, man, the validators), then purge them
#
# The test system is bootstrapped once with debootstrap from the machine's own apt sources and kept
# outside the clone (~/.cache/velmora/package, or VELMORA_PACKAGE_CACHE); every test runs in a
# fresh copy of it, in a mount namespace of its own, and the packages it downloads are kept for
# the next run. VELMORA_PACKAGE_BUILD_DIR moves the build (build-package), VELMORA_JOBS sets its jobs,
# VELMORA_PACKAGE_SHOT where the picture of the window goes (build-package/desktop.png).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_PACKAGE_BUILD_DIR:-$root/build-package}
cache=${VELMORA_PACKAGE_CACHE:-$HOME/.cache/velmora/package}
jobs=${VELMORA_JOBS:-$(nproc)}
run_test=0
for arg in "$@"; do
  case $arg in
    --test) run_test=1 ;;
    -h|--help) sed -n 2,16p "$0"; exit 0 ;;
    *) echo "package: unknown option $arg" >&2; exit 2 ;;
  esac
done

started=$SECONDS
say() { printf '[package %3d s] %s\n' "$((SECONDS - started))" "$*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

# --- the tools, from Debian's packages, installed only when missing --------------------------
"$root/scripts/deps.sh"
tools=(dpkg-dev file lintian help2man librsvg2-bin)
[ $run_test = 1 ] && tools+=(debootstrap debian-archive-keyring xvfb xdotool imagemagick util-linux)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>&1 | grep -q "install ok installed" || missing+=("$p")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- the build, with Debian's hardening flags -----------------------------------------------
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)
launcher=()
[ -z "$(command -v ccache || true)" ] || launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Stripped as Debian strips: the symbols, and the .comment and .note sections nothing reads.
mkdir -p "$build"
printf '#!/bin/sh\nexec strip --remove-section=.comment --remove-section=.note "$@"\n' >"$build/strip-for-debian"
chmod +x "$build/strip-for-debian"
say "configuring $build (hardening: $cxxflags $ldflags)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_STRIP="$build/strip-for-debian" \
  -DVELMORA_DEBIAN=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF "${launcher[@]}" >"$build.configure.log" 2>&1 ||
  { tail -n 30 "$build.configure.log" >&2; fail "configuration"; }
mv "$build.configure.log" "$build/configure.log"
say "building the engine, the tools, the sample game, man pages and icons"
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log" >&2; fail "build"; }
grep -q "help2man\|rsvg-convert" "$build/configure.log" && grep "WARNING" -A2 "$build/configure.log" >&2 || true

say "packing with CPack"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { tail -n 30 "$build/cpack.log" >&2; fail "cpack"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
engine_deb=$build/packages/velmora_${version}_${arch}.deb
sample_deb=$build/packages/velmora-sample_${version}_all.deb
for deb in "$engine_deb" "$sample_deb"; do [ -f "$deb" ] || fail "$deb was not made"; done

for deb in "$engine_deb" "$sample_deb"; do
  printf '%s: %s bytes, Installed-Size: %s KiB\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
  printf '  Depends: %s\n' "$(dpkg-deb -f "$deb" Depends)"
done

# --- lintian: no error and no warning; the reasons of overrides are in dist/lintian/ ------------
say "lintian"
lintian_status=0
lintian --info --display-info --fail-on error,warning "$engine_deb" "$sample_deb" >"$build/lintian.log" 2>&1 ||
  lintian_status=$?
grep -v "running with root privileges is not recommended" "$build/lintian.log" >"$build/lintian.tags" || true
sed 's/^/  lintian: /' "$build/lintian.tags"
[ -s "$build/lintian.tags" ] || echo "  lintian: no tags (no error, warning or info)"
[ $lintian_status = 0 ] || fail "lintian found errors or warnings"

[ $run_test = 1 ] || { say "packages in $build/packages"; exit 0; }

# --- a fresh Debian 12 ----------------------------------------------------------------------
# The machine's own Debian mirrors: the archive and, when it has one, the security archive.
debian_uris() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1 == "deb" && /debian/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'BEGIN { RS = ""; FS = "\n" }
      /Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
        for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { sub(/^URIs: */, "", $i); print $i }
      }' "$f"
  done
}
mirror=$(debian_uris | grep -v -- '-security' | head -n 1)
security=$(debian_uris | grep -- '-security' | head -n 1)
[ -n "$mirror" ] || fail "no Debian archive in the machine's apt sources"

base=$cache/debian12
mkdir -p "$cache/archives"
if [ ! -f "$base/.velmora-complete" ]; then
  say "bootstrapping a minimal Debian 12 from $mirror into $base (once)"
  "${sudo[@]}" rm -rf "$base" "$base.partial"
  # Every package checked against Debian's archive keys, as apt checks them.
  "${sudo[@]}" debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
    bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; fail "debootstrap"; }
  # The system's apt sources, and no services started in it (the usual policy of a chroot); as
  # root, whose the bootstrapped system is.
  "${sudo[@]}" env MIRROR="$mirror" SECURITY="$security" PARTIAL="$base.partial" sh -c '
    set -e
    {
      echo "deb $MIRROR bookworm main"
      echo "deb $MIRROR bookworm-updates main"
      [ -z "$SECURITY" ] || echo "deb $SECURITY bookworm-security main"
    } >"$PARTIAL/etc/apt/sources.list"
    rm -f "$PARTIAL"/var/cache/apt/archives/*.deb
    printf "#!/bin/sh\nexit 101\n" >"$PARTIAL/usr/sbin/policy-rc.d"
    chmod +x "$PARTIAL/usr/sbin/policy-rc.d"
    touch "$PARTIAL/.velmora-complete"'
  "${sudo[@]}" mv "$base.partial" "$base"
fi

work=$(mktemp -d "$cache/run.XXXXXX")
display_pid=
cleanup() {
  [ -z "$display_pid" ] || kill "$display_pid" || true
  rm -rf "$work"
}
trap cleanup EXIT

# What the build tree shows, for comparing: the README's screenshot and the menus' pictures.
expected=$work/expected
mkdir -p "$expected/game"
cp -a "$build/game/sample/." "$expected/game/"
find "$expected/game" -name '*.stamp' -delete
(cd "$expected" && "$build/velmora" --headless --drive "$root/game/screenshot.drive" "$build/game/sample" >run.log 2>&1 &&
  "$build/velmora" --headless --start-time "2024-08-31 18:30" --drive "$root/game/menus.drive" game >>run.log 2>&1) ||
  { cat "$expected/run.log" >&2; fail "the build tree's own runs"; }
mkdir -p "$work/given"
cp "$engine_deb" "$sample_deb" "$root/game/screenshot.drive" "$root/game/menus.drive" "$expected"/*.png "$work/given/"

# An X server for the desktop entry, on a display number no other server holds. Clients in the
# test system reach it through its abstract socket.
display=
for _ in $(seq 50); do
  n=$((RANDOM % 800 + 200))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
display_pid=$!

# The test runs in a mount namespace of its own, the system in a tmpfs there: all of it is gone
# when the test's last process ends.
say "installing the packages with apt into a copy of the system and trying them as a player"
mkdir -p "$work/system"
test_status=0
"${sudo[@]}" unshare --mount --propagation private -- env SYSTEM="$work/system" BASE="$base" ARCHIVES="$cache/archives" \
  GIVEN="$work/given" DISPLAY_NUMBER="$display" ELAPSED=$((SECONDS - started)) \
  ENGINE_DEB="$(basename "$engine_deb")" SAMPLE_DEB="$(basename "$sample_deb")" \
  SHOT="${VELMORA_PACKAGE_SHOT:-$build/desktop.png}" "$root/scripts/package-test.sh" >"$work/test.log" 2>&1 ||
  test_status=$?
cat "$work/test.log"
[ $test_status = 0 ] || fail "the test in the fresh system"
say "all green: the packages install, play, validate and purge in a fresh Debian 12"
