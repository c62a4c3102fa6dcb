#!/usr/bin/env bash
# The test of scripts/package.sh --test, run by it as root in a mount namespace of its own: a copy
# of the bootstrapped Debian 12 in a tmpfs, the packages installed there with apt and tried as a
# player would, then purged. The namespace's mounts (the tmpfs, /proc, /dev) end with it.
#
# From package.sh: SYSTEM (an empty folder), BASE (the bootstrapped system), ARCHIVES (the
# packages apt downloaded before, kept for the next run), GIVEN (the two packages, the drive files
# and the build tree's pictures), ENGINE_DEB and SAMPLE_DEB (their names), DISPLAY_NUMBER (an X
# server), SHOT (where the picture of the window goes), ELAPSED (seconds so far).
set -euo pipefail

check() { echo "== $* ($((SECONDS + ELAPSED)) s)"; }
in_system() { chroot "$SYSTEM" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
# The system is thrown away after the test: dpkg need not wait for each file to reach the disk.
apt_get() { in_system apt-get -o DPkg::Options::=--force-unsafe-io "$@"; }
# A player: a normal user with a home and nothing else.
as_player() {
  chroot --userspec=player:player "$SYSTEM" env -i HOME=/home/player USER=player LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games XDG_RUNTIME_DIR=/tmp/player-runtime "$@"
}
window_pid=
stop_window() {
  [ -n "$window_pid" ] || return 0
  # SIGTERM ends the game at once; SIGKILL if it has not ended within five seconds.
  kill "$window_pid" || true
  ended() { [ ! -e "/proc/$window_pid" ] || grep -qs "^State:.*Z" "/proc/$window_pid/status"; }
  for _ in $(seq 50); do ended && break; sleep 0.1; done
  ended || kill -KILL "$window_pid" || true
  wait "$window_pid" || true
  window_pid=
}
keep_archives() {
  find "$SYSTEM/var/cache/apt/archives" -maxdepth 1 -name '*.deb' ! -name 'velmora*' -exec cp -u -t "$ARCHIVES" {} +
}
trap stop_window EXIT

check "a fresh copy of the system"
mount -t tmpfs -o mode=755 system "$SYSTEM"
cp -a "$BASE/." "$SYSTEM/"
find "$ARCHIVES" -maxdepth 1 -name '*.deb' -exec cp -t "$SYSTEM/var/cache/apt/archives/" {} +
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
mkdir -p "$SYSTEM/tmp/velmora"
cp "$GIVEN"/* "$SYSTEM/tmp/velmora/"

check "apt installs the packages and what they depend on, nothing recommended"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "/tmp/velmora/$ENGINE_DEB" "/tmp/velmora/$SAMPLE_DEB" \
  >"$SYSTEM/tmp/velmora/install.log"
grep -c "^Unpacking " "$SYSTEM/tmp/velmora/install.log" | sed "s/$/ packages unpacked/"
keep_archives
in_system dpkg-query -W -f '${Status} ${Package} ${Version}\n' velmora velmora-sample
[ "$(in_system dpkg-query -W -f '${Status}\n' velmora velmora-sample | grep -c "install ok installed")" = 2 ]
in_system useradd --create-home --shell /bin/sh player
in_system install -d -o player -g player -m 700 /tmp/player-runtime /tmp/player
in_system dpkg-query -L velmora velmora-sample >"$SYSTEM/tmp/velmora/files.txt"

check "the versions"
as_player velmora --version
as_player velmora-arc --version

check "the sample game headless: the build tree's screenshot, byte for byte"
as_player sh -c "cd /tmp/player && velmora --headless --drive /tmp/velmora/screenshot.drive /usr/share/games/velmora/sample"
cmp "$SYSTEM/tmp/player/screenshot.png" "$SYSTEM/tmp/velmora/screenshot.png"
echo "screenshot.png: the same"

check "saves of the read-only game go to the player's folder; the menus look as in the build tree"
as_player sh -c 'cd /tmp/player && velmora --headless --start-time "2024-08-31 18:30" --drive /tmp/velmora/menus.drive /usr/share/games/velmora/sample' \
  >"$SYSTEM/tmp/player/menus.log" 2>&1 || { cat "$SYSTEM/tmp/player/menus.log"; exit 1; }
cat "$SYSTEM/tmp/player/menus.log"
grep -q "saves go to /home/player/.local/share/velmora/sample-" "$SYSTEM/tmp/player/menus.log"
for png in movie title entry save; do cmp "$SYSTEM/tmp/player/$png.png" "$SYSTEM/tmp/velmora/$png.png"; done
echo "movie.png title.png entry.png save.png: the same"
saves=$(cd "$SYSTEM"/home/player/.local/share/velmora/sample-*/ && ls | tr "\n" " ")
echo "in the player's folder: $saves"
for file in save11.dat save12.dat sysdata.dat; do
  case " $saves" in *" $file "*) ;; *) echo "no $file there"; exit 1 ;; esac
done

check "--lint and --explore of the installed game"
as_player velmora --lint /usr/share/games/velmora/sample
as_player sh -c "cd /tmp/player && velmora --explore /usr/share/games/velmora/sample --report report.json" | tail -n 4

check "the sample game's desktop entry, started as a launcher does, plays in a window"
command=$(sed -n "s/^Exec=//p" "$SYSTEM/usr/share/applications/org.velmora.velmora.sample.desktop")
echo "Exec=$command"
as_player env DISPLAY=":$DISPLAY_NUMBER" sh -c "exec $command" </dev/null >"$SYSTEM/tmp/player/window.log" 2>&1 &
window_pid=$!
x() { DISPLAY=":$DISPLAY_NUMBER" "$@"; }
window=$(x timeout 20 xdotool search --sync --name '^velmora$' 2>"$SYSTEM/tmp/velmora/xdotool.log" | head -n 1 || true)
[ -n "$window" ] || { cat "$SYSTEM/tmp/player/window.log"; echo "no window appeared"; exit 1; }
click() {
  eval "$(x xdotool getwindowgeometry --shell "$window")"
  x xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
# Skip the opening movie, start a new game, keep the hero's name, read the first lines.
sleep 1; click 400 300; sleep 3; click 400 348; sleep 3
x xdotool windowfocus --sync "$window" key Return; sleep 3
for _ in 1 2 3 4 5 6; do click 400 300; sleep 1.5; done
x import -window root "$SHOT"
echo "the window: $SHOT"
stop_window
echo "what the window build said:"
cat "$SYSTEM/tmp/player/window.log"
grep -qx "velmora: no audio output; the game plays silently" "$SYSTEM/tmp/player/window.log"

check "man-db, desktop-file-utils and appstream, installed after the packages so that they hide no Depends"
apt_get install -y -qq --no-install-recommends man-db desktop-file-utils appstream >"$SYSTEM/tmp/velmora/tools.log"
keep_archives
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
apt_get purge -y -qq velmora velmora-sample >"$SYSTEM/tmp/velmora/purge.log"
left=0
while read -r path; do
  if [ -e "$SYSTEM$path" ] && [ ! -d "$SYSTEM$path" ]; then echo "left behind: $path"; left=1; fi
done <"$SYSTEM/tmp/velmora/files.txt"
for dir in /usr/share/games/velmora /usr/share/doc/velmora /usr/share/doc/velmora-sample; do
  if [ -e "$SYSTEM$dir" ]; then echo "left behind: $dir"; left=1; fi
done
if in_system dpkg-query -W -f '${Status}\n' velmora velmora-sample 2>&1 | grep -q "install ok"; then left=1; fi
[ $left = 0 ]
in_system dpkg --audit
echo "purged: no file of the packages is left"
