#!/usr/bin/env bash
# Gathers one release of velmora into build-release/, every file named with the version:
#   velmora_VERSION_ARCH.deb, velmora-sample_VERSION_all.deb   scripts/package.sh (with lintian)
#   velmora-VERSION-win64.zip     scripts/windows.sh, when the Windows libraries are built on this
#                                 machine (its first build takes long: VELMORA_WINDOWS=1 makes it
#                                 build them, =0 leaves the zip out)
#   velmora-VERSION-web.tar.gz    the web build's site, when build-web/site exists
#   SHA256SUMS                    of all of them
#
#   scripts/release.sh          the release
#   scripts/release.sh --test   the same, with the packages tested in a fresh Debian 12 first
#                               (scripts/package.sh --test)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${VELMORA_RELEASE_DIR:-$root/build-release}
package_args=()
for arg in "$@"; do
  case $arg in
    --test) package_args+=(--test) ;;
    -h|--help) sed -n 2,13p "$0"; exit 0 ;;
    *) echo "release: unknown option $arg" >&2; exit 2 ;;
  esac
done
say() { printf '[release] %s\n' "$*" >&2; }

version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { say "no version in CMakeLists.txt"; exit 1; }
grep -q "^## $version (" "$root/CHANGELOG.md" || { say "CHANGELOG.md has no entry for $version"; exit 1; }
say "velmora $version into $out"
rm -rf "$out"
mkdir -p "$out"

# The Debian packages.
package_build=${VELMORA_PACKAGE_BUILD_DIR:-$root/build-package}
VELMORA_PACKAGE_BUILD_DIR=$package_build "$root/scripts/package.sh" "${package_args[@]}"
cp "$package_build/packages/"*"_${version}_"*.deb "$out/"

# The Windows zip, when its libraries are there (or asked for).
win_cache=${VELMORA_WIN_CACHE:-$HOME/.cache/velmora/win64}
win_ready=1
for lib in zlib libpng1.6 freetype libogg libvorbis libsdl2 ffmpeg; do
  [ -f "$win_cache/stamps/$lib" ] || win_ready=0
done
case "${VELMORA_WINDOWS:-auto}" in
  0) win_ready=0 ;;
  1) win_ready=1 ;;
esac
if [ $win_ready = 1 ]; then
  win_build=${VELMORA_WIN_BUILD_DIR:-$root/build-win64}
  VELMORA_WIN_BUILD_DIR=$win_build "$root/scripts/windows.sh"
  cp "$win_build/velmora-win64.zip" "$out/velmora-$version-win64.zip"
else
  say "no Windows zip: its libraries are not built on this machine (scripts/windows.sh builds them once)"
fi

# The web site, when the web build has made it.
site=${VELMORA_WEB_SITE:-$root/build-web/site}
if [ -d "$site" ]; then
  stamp=$(git -C "$root" log -1 --format=%ct 2>&1) || stamp=$(date +%s)
  tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$stamp" \
    -C "$(dirname "$site")" --transform "s|^$(basename "$site")|velmora-$version-web|" \
    -cf - "$(basename "$site")" | gzip -9 -n >"$out/velmora-$version-web.tar.gz"
else
  say "no web site archive: $site does not exist (the web build makes it)"
fi

(cd "$out" && sha256sum -- * >SHA256SUMS.partial && mv SHA256SUMS.partial SHA256SUMS)
say "done:"
(cd "$out" && ls -l --time-style=+ -- * | awk '{ printf "  %10s  %s\n", $5, $NF }')
