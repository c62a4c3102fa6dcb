#!/usr/bin/env bash
# Builds the Debian packages of velmora with CPack and checks them with lintian:
#   velmora_VERSION_ARCH.deb        the engine, the archive tool, man pages, desktop entry, icon, metainfo
#   velmora-sample_VERSION_all.deb  the sample game under /usr/share/games/velmora/sample
#
#   scripts/package.sh          build the packages into build-package/packages/ and run lintian
#   scripts/package.sh --test   the same, then install them with apt into a fresh minimal Debian 12
#                               and try them there as a player would (below), then purge them
#
# The test system is bootstrapped once with debootstrap from the machine's own apt sources and kept
# outside the clone (~/.cache/velmora/package, or VELMORA_PACKAGE_CACHE); every test runs in a
# fresh copy of it, in a mount namespace of its own, and the packages it downloads are kept for
# the next run. VELMORA_PACKAGE_BUILD_DIR moves the build (build-package), VELMORA_JOBS sets its jobs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_PACKAGE_BUILD_DIR:-$root/build-package}
cache=${VELMORA_PACKAGE_CACHE:-$HOME/.cache/velmora/package}
jobs=${VELMORA_JOBS:-$(nproc)}
run_test=0
for arg in "$@"; do
  case $arg in
    --test) run_test=1 ;;
    -h|--help) sed -n 2,14p "$0"; exit 0 ;;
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
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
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
  rm -rf "$base" "$base.partial"
  debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; fail "debootstrap"; }
  {
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    [ -z "$security" ] || echo "deb $security bookworm-security main"
  } >"$base.partial/etc/apt/sources.list"
  rm -rf "$base.partial/var/cache/apt/archives/"*.deb
  # No services start in the test system (the usual policy of a chroot).
  printf '#!/bin/sh\nexit 101\n' >"$base.partial/usr/sbin/policy-rc.d"
  chmod +x "$base.partial/usr/sbin/policy-rc.d"
  touch "$base.partial/.velmora-complete"
  mv "$base.partial" "$base"
fi

work=$(mktemp -d "$cache/run.XXXXXX")
system=$work/system
display_pid=
cleanup() {
  local pid
  pid=
  [ ! -f "$system/tmp/player/window.pid" ] || pid=$(cat "$system/tmp/player/window.pid")
  [ -z "$pid" ] || kill "$pid" 2>&1 | grep -v "No such process" || true
  [ -z "$display_pid" ] || kill "$display_pid" || true
  # The namespaces' mounts end with their last process; only then is the copy removed.
  for _ in $(seq 50); do grep -q " $system/" /proc/mounts || break; sleep 0.1; done
  grep -q " $system/" /proc/mounts || rm -rf "$work"
}
trap cleanup EXIT
say "a fresh copy of the system in $system"
cp -a "$base" "$system"
find "$cache/archives" -maxdepth 1 -name '*.deb' -exec cp -t "$system/var/cache/apt/archives/" {} +
mkdir -p "$system/tmp/velmora"
cp "$engine_deb" "$sample_deb" "$system/tmp/velmora/"

# What the build tree shows, for comparing: the README's screenshot and the menus' pictures.
expected=$work/expected
mkdir -p "$expected/game"
cp -a "$build/game/sample/." "$expected/game/"
find "$expected/game" -name '*.stamp' -delete
(cd "$expected" && "$build/velmora" --headless --drive "$root/game/screenshot.drive" "$build/game/sample" >run.log 2>&1 &&
  "$build/velmora" --headless --start-time "2024-08-31 18:30" --drive "$root/game/menus.drive" game >>run.log 2>&1) ||
  { cat "$expected/run.log" >&2; fail "the build tree's own runs"; }
cp "$root/game/screenshot.drive" "$root/game/menus.drive" "$expected"/*.png "$system/tmp/velmora/"

# An X server for the desktop entry, on a display number no other server holds. Clients in the
# system reach it through its abstract socket.
display=
for _ in $(seq 50); do
  n=$((RANDOM % 800 + 200))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=$n; break; }
done
[ -n "$display" ] || fail "no free display number"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
display_pid=$!

# Runs the commands of standard input as root in the system, in a mount namespace of its own: its
# /proc and a /dev of the few nodes a system needs go away with the namespace's last process.
in_namespace() {
  unshare --mount --propagation private -- env SYSTEM="$system" DISPLAY_NUMBER="$display" \
    ENGINE_DEB="$(basename "$engine_deb")" SAMPLE_DEB="$(basename "$sample_deb")" bash -c '
    set -euo pipefail
    mount -t proc proc "$SYSTEM/proc"
    mount -t tmpfs -o mode=755 dev "$SYSTEM/dev"
    for node in null zero full random urandom tty; do
      touch "$SYSTEM/dev/$node"
      mount --bind "/dev/$node" "$SYSTEM/dev/$node"
    done
    mkdir -p "$SYSTEM/dev/pts" "$SYSTEM/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$SYSTEM/dev/pts"
    ln -s pts/ptmx "$SYSTEM/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$SYSTEM/dev/shm"
    ln -s /proc/self/fd "$SYSTEM/dev/fd"
    in_system() { chroot "$SYSTEM" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
    # A player: a normal user with a home and nothing else.
    as_player() {
      chroot --userspec=player:player "$SYSTEM" env -i HOME=/home/player USER=player LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games XDG_RUNTIME_DIR=/tmp/player-runtime "$@"
    }
    check() { echo "== $*"; }
    '"$1"
}

say "installing the packages with apt and playing the game as a player"
in_namespace '
check "apt installs the packages and what they depend on, nothing recommended"
in_system apt-get update -qq
in_system apt-get install -y -qq --no-install-recommends "/tmp/velmora/$ENGINE_DEB" "/tmp/velmora/$SAMPLE_DEB" \
  >"$SYSTEM/tmp/velmora/install.log"
grep -c "^Unpacking " "$SYSTEM/tmp/velmora/install.log" | sed "s/$/ packages unpacked/"
in_system dpkg-query -W -f "\${Status} \${Package} \${Version}\n" velmora velmora-sample
in_system dpkg-query -W -f "\${Status}\n" velmora velmora-sample | grep -c "install ok installed" | grep -qx 2
in_system useradd --create-home --shell /bin/sh player
in_system install -d -o player -g player -m 700 /tmp/player-runtime /tmp/player
in_system dpkg-query -L velmora velmora-sample >"$SYSTEM/tmp/velmora/files.txt"

check "the versions"
as_player velmora --version
as_player velmora-arc --version

check "the sample game headless: the build tree'"'"'s screenshot, byte for byte"
as_player sh -c "cd /tmp/player && velmora --headless --drive /tmp/velmora/screenshot.drive /usr/share/games/velmora/sample"
cmp "$SYSTEM/tmp/player/screenshot.png" "$SYSTEM/tmp/velmora/screenshot.png"
echo "screenshot.png: the same"

check "saves of the read-only game go to the player'"'"'s folder; the menus look as in the build tree"
as_player sh -c "cd /tmp/player && velmora --headless --start-time \"2024-08-31 18:30\" --drive /tmp/velmora/menus.drive /usr/share/games/velmora/sample" \
  2>&1 | tee "$SYSTEM/tmp/player/menus.log"
grep -q "/home/player/.local/share/velmora/sample-" "$SYSTEM/tmp/player/menus.log"
for png in movie title entry save; do cmp "$SYSTEM/tmp/player/$png.png" "$SYSTEM/tmp/velmora/$png.png"; done
echo "movie.png title.png entry.png save.png: the same"
saves=$(cd "$SYSTEM"/home/player/.local/share/velmora/sample-*/ && ls | tr "\n" " ")
echo "in the player'"'"'s folder: $saves"
for file in save11.dat save12.dat sysdata.dat; do
  case " $saves" in *" $file "*) ;; *) echo "no $file there"; exit 1 ;; esac
done

check "--lint and --explore of the installed game"
as_player velmora --lint /usr/share/games/velmora/sample
as_player sh -c "cd /tmp/player && velmora --explore /usr/share/games/velmora/sample --report report.json" | tail -n 4

check "the sample game'"'"'s desktop entry, started as a launcher does"
command=$(sed -n "s/^Exec=//p" "$SYSTEM/usr/share/applications/org.velmora.velmora.sample.desktop")
echo "Exec=$command"
as_player env DISPLAY=":$DISPLAY_NUMBER" setsid sh -c "exec $command" </dev/null >"$SYSTEM/tmp/player/window.log" 2>&1 &
echo $! >"$SYSTEM/tmp/player/window.pid"
' >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "the test in the fresh system"; }
cat "$work/test.log"
# What apt downloaded, for the next run.
find "$system/var/cache/apt/archives" -maxdepth 1 -name '*.deb' ! -name 'velmora*' -exec cp -u {} "$cache/archives/" \;

# The window: skip the opening movie, start a new game, keep the name, read three lines.
x() { DISPLAY=":$display" "$@"; }
window=$(x timeout 20 xdotool search --sync --name '^velmora$' 2>"$work/xdotool.log" | head -n 1 || true)
[ -n "$window" ] || { cat "$system/tmp/player/window.log"; fail "no window appeared"; }
pause() { sleep "$1"; }
click() {
  eval "$(x xdotool getwindowgeometry --shell "$window")"
  x xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
pause 1; click 400 300; pause 3; click 400 348; pause 3
x xdotool windowfocus --sync "$window" key Return; pause 3
for _ in 1 2 3 4 5 6; do click 400 300; pause 1.5; done
x import -window root "$work/desktop.png"
shot=${VELMORA_PACKAGE_SHOT:-$build/desktop.png}
cp "$work/desktop.png" "$shot"
say "the window of the desktop entry: $shot"
echo "== what the window build said"
cat "$system/tmp/player/window.log"
kill "$(cat "$system/tmp/player/window.pid")" || true
rm -f "$system/tmp/player/window.pid"
grep -qx "velmora: no audio output; the game plays silently" "$system/tmp/player/window.log" ||
  fail "the window build did not say in one line that it plays silently"

say "the tools of a player's desktop, then purging the packages"
in_namespace '
check "man-db, desktop-file-utils and appstream, installed after the packages so that they hide no Depends"
in_system apt-get install -y -qq --no-install-recommends man-db desktop-file-utils appstream >"$SYSTEM/tmp/velmora/tools.log"
check "man velmora renders"
as_player env MANWIDTH=80 man velmora >"$SYSTEM/tmp/player/man.txt"
head -n 12 "$SYSTEM/tmp/player/man.txt"
grep -q "SYNOPSIS" "$SYSTEM/tmp/player/man.txt" && grep -q "velmora-arc" "$SYSTEM/tmp/player/man.txt"
as_player env MANWIDTH=80 man velmora-arc | grep -q "verify"
check "desktop-file-validate"
as_player desktop-file-validate /usr/share/applications/org.velmora.velmora.desktop \
  /usr/share/applications/org.velmora.velmora.sample.desktop
echo "both entries valid"
check "appstreamcli validate"
as_player appstreamcli validate --no-net --explain /usr/share/metainfo/org.velmora.velmora.metainfo.xml

check "purge"
in_system apt-get purge -y -qq --autoremove velmora velmora-sample >"$SYSTEM/tmp/velmora/purge.log"
left=0
while read -r path; do
  if [ -e "$SYSTEM$path" ] && [ ! -d "$SYSTEM$path" ]; then echo "left behind: $path"; left=1; fi
done <"$SYSTEM/tmp/velmora/files.txt"
for dir in /usr/share/games/velmora /usr/share/doc/velmora /usr/share/doc/velmora-sample; do
  if [ -e "$SYSTEM$dir" ]; then echo "left behind: $dir"; left=1; fi
done
in_system dpkg-query -W -f "\${Status}\n" velmora velmora-sample 2>&1 | grep -q "install ok" && left=1
[ $left = 0 ]
in_system dpkg --audit
echo "purged: no file of the packages is left"
' >"$work/test2.log" 2>&1 || { cat "$work/test2.log"; fail "the checks in the fresh system"; }
cat "$work/test2.log"
find "$system/var/cache/apt/archives" -maxdepth 1 -name '*.deb' ! -name 'velmora*' -exec cp -u {} "$cache/archives/" \;
say "all green: the packages install, play, validate and purge in a fresh Debian 12"
