#!/usr/bin/env bash
# Cross-builds velmora for 64-bit Windows with mingw-w64 and packs build-win64/velmora-win64.zip.
#
#   scripts/windows.sh          build the libraries (once), the programs and the zip (with the
#                               sample game that the native build makes, built when missing)
#   scripts/windows.sh --test   the same, then every test program and the headless e2e suites under Wine
#
# The libraries (SDL2, FreeType, libogg, libvorbis, libpng, zlib, FFmpeg and, for the tests,
# GoogleTest) are built from Debian's own source packages, fetched with apt-get source through a
# private apt folder that adds deb-src entries for the suites the machine already uses. They land in
# a cache outside the clone, one stamp per package version, so later builds reuse them.
# VELMORA_WIN_CACHE moves the cache, VELMORA_JOBS sets the parallel jobs (6 at most by default).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VELMORA_WIN_CACHE:-$HOME/.cache/velmora/win64}
build=${VELMORA_WIN_BUILD_DIR:-$root/build-win64}
jobs=${VELMORA_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
host=x86_64-w64-mingw32
prefix=$cache/root
run_tests=0
for arg in "$@"; do
  case $arg in
    --test) run_tests=1 ;;
    -h|--help) sed -n 2,12p "$0"; exit 0 ;;
    *) echo "windows: unknown option $arg" >&2; exit 2 ;;
  esac
done

say() { printf '[windows %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }
started=$(date +%s)

# --- the tools, from Debian's packages, installed only when missing --------------------------
tools=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev
       wine wine64 zip unzip cmake ninja-build pkg-config make autoconf automake libtool nasm
       fonts-ipafont-gothic)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CC=$host-gcc-posix CXX=$host-g++-posix
export AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip RC=$host-windres WINDRES=$host-windres
mkdir -p "$prefix"/{bin,include,lib/pkgconfig,share/licenses} "$cache"/{stamps,logs,src,tools}

# pkg-config that sees only the Windows libraries, and asks for their static link lines.
pkgconfig=$cache/tools/$host-pkg-config
cat >"$pkgconfig" <<EOF
#!/bin/sh
PKG_CONFIG_LIBDIR='$prefix/lib/pkgconfig' PKG_CONFIG_PATH= exec pkg-config --static "\$@"
EOF
chmod +x "$pkgconfig"
export PKG_CONFIG=$pkgconfig

# --- a private apt folder with the deb-src entries ----------------------------------------------
# Every Debian entry of the machine's own sources (one-line or deb822) is repeated as deb-src.
apt_dir=$cache/apt
mkdir -p "$apt_dir"/{lists/partial,archives/partial,parts,prefs}
debsrc_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza per blank-line-separated block; keep those of Debian's archive.
    awk 'BEGIN { RS = ""; FS = "\n" }
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^#/) continue
             if ($i ~ /^Types:/) $i = "Types: deb-src"
             print $i
           }
           print ""
         }' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
}
: >"$apt_dir/sources.list"
debsrc_entries >>"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Etc::Preferences=$apt_dir/prefs/none"
          -o "Dir::Etc::PreferencesParts=$apt_dir/prefs" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt_updated=0
apt_update_once() {
  if [ $apt_updated -eq 0 ]; then
    say "reading the source lists of Debian's archive"
    # Without the archive (offline), the lists read last time still name the cached versions.
    apt-get "${apt_opts[@]}" update -qq || say "the archive cannot be reached: using the source lists read before"
    apt_updated=1
  fi
}

# The versions of a source package in the machine's suites, newest first.
source_versions() {
  apt_update_once
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -u -V -r
}

# Runs a long command with its output in a log, printing a line of progress every 20 seconds.
run_logged() {
  local log=$1 what=$2
  shift 2
  local t0=$SECONDS
  ("$@") >"$log" 2>&1 &
  local pid=$!
  while kill -0 $pid 2>/dev/null; do
    sleep 2
    if (( (SECONDS - t0) % 20 < 2 && SECONDS - t0 >= 20 )); then
      say "  $what: $((SECONDS - t0)) s, $(tail -n 1 "$log" | cut -c1-100)"
      sleep 2
    fi
  done
  if ! wait $pid; then
    say "$what failed; the last lines of $log:"
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# Downloads one version of a source package; false when the archive does not have it.
download_source() {
  local pkg=$1 version=$2
  local dl=$cache/src/${pkg}_${version#*:}
  ls "$dl"/*.dsc >/dev/null 2>&1 && return 0
  say "fetching the source package $pkg $version"
  rm -rf "$dl.part"
  mkdir -p "$dl.part"
  if (cd "$dl.part" && apt-get "${apt_opts[@]}" source -qq --download-only "$pkg=$version" >/dev/null 2>&1); then
    mv "$dl.part" "$dl"
    return 0
  fi
  rm -rf "$dl.part"
  return 1
}

# Builds one library from its source package unless the same version is built already. The
# newest version wins; when its files cannot be fetched (a suite whose pool serves no sources),
# the next older one is taken and said so.
built=()
build_package() {
  local pkg=$1 recipe=$2
  local stamp=$cache/stamps/$pkg version="" v
  apt_update_once
  for v in $(source_versions "$pkg"); do
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$v" ]; then
      say "$pkg $v: cached"
      return
    fi
    if download_source "$pkg" "$v"; then
      version=$v
      break
    fi
    say "$pkg $v: its files are not in the archive, trying an older version"
  done
  if [ -z "$version" ]; then
    if [ -f "$stamp" ]; then
      say "$pkg $(cat "$stamp"): cached (its source cannot be looked up now)"
      return
    fi
    say "no source package $pkg can be fetched from the machine's suites"
    exit 1
  fi
  local work=$cache/work/$pkg
  rm -rf "$work"
  mkdir -p "$work"
  dpkg-source --no-check -x "$cache/src/${pkg}_${version#*:}"/*.dsc "$work/tree" >/dev/null
  local src=$work/tree
  say "building $pkg $version (log: $cache/logs/$pkg.log)"
  local t0=$SECONDS
  (cd "$src" && run_logged "$cache/logs/$pkg.log" "$pkg" "$recipe")
  mkdir -p "$prefix/share/licenses/$pkg"
  cp "$src/debian/copyright" "$prefix/share/licenses/$pkg/copyright"
  echo "$version" >"$stamp"
  rm -rf "$work"
  built+=("$pkg")
  say "$pkg built in $((SECONDS - t0)) s"
}

autotools_static() {
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" "$@"
  make -j"$jobs"
  make install
}

recipe_zlib() {
  CHOST=$host ./configure --static --prefix="$prefix"
  make -j"$jobs" libz.a
  make install
}
recipe_libpng() { autotools_static --disable-tools --without-binconfigs; }
recipe_libogg() { autotools_static; }
recipe_libvorbis() { autotools_static --disable-examples --disable-docs; }
recipe_freetype() {
  autotools_static --with-zlib=yes --with-png=yes --with-harfbuzz=no --with-bzip2=no --with-brotli=no
}
recipe_libsdl2() {
  autotools_static --disable-video-opengles --disable-render-d3d11 --disable-hidapi-libusb
  # The engine has its own main() and is a console program (the headless mode writes to
  # stdout): take SDL's main wrapper and the GUI subsystem out of its link line.
  sed -i -e 's/-lmingw32 -lSDL2main//' -e 's/ -mwindows//' "$prefix/lib/pkgconfig/sdl2.pc"
}
recipe_googletest() {
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON \
    -Dgtest_disable_pthreads=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=
  cmake --build build-win -j "$jobs"
  cmake --install build-win
}
# FFmpeg with only what the movies and sounds of the games need: the containers of their time
# (MPEG program streams, AVI, ASF/WMV, QuickTime/MP4, Ogg, Matroska, WAV, MP3) and their codecs.
recipe_ffmpeg() {
  local demuxers=mpegps,mpegvideo,m4v,avi,asf,mov,ogg,matroska,wav,mp3,aac,h264
  local decoders=mpeg1video,mpeg2video,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4v3,wmv1,wmv2,wmv3,h263,h264
  decoders+=,mjpeg,cinepak,msvideo1,indeo3,indeo4,indeo5,rawvideo,theora,vp8,vp9
  decoders+=,mp1,mp2,mp3,aac,vorbis,opus,wmav1,wmav2,pcm_s16le,pcm_u8,pcm_s24le,pcm_f32le,adpcm_ms,adpcm_ima_wav
  local parsers=mpegvideo,mpeg4video,h263,h264,mpegaudio,aac,vorbis,opus,vp8,vp9,mjpeg
  ./configure --prefix="$prefix" --enable-cross-compile --cross-prefix=$host- --arch=x86_64 \
    --target-os=mingw32 --cc="$CC" --cxx="$CXX" --pkg-config="$PKG_CONFIG" --x86asmexe=nasm \
    --disable-shared --enable-static --disable-programs --disable-doc --disable-debug \
    --disable-autodetect --enable-w32threads --disable-network --disable-everything \
    --disable-avdevice --disable-avfilter --disable-postproc \
    --enable-avcodec --enable-avformat --enable-swresample --enable-swscale \
    --enable-protocol=file --enable-demuxer=$demuxers --enable-decoder=$decoders \
    --enable-parser=$parsers --enable-zlib --extra-cflags="-I$prefix/include" --extra-ldflags="-L$prefix/lib"
  make -j"$jobs"
  make install
}

build_package zlib recipe_zlib
build_package libpng1.6 recipe_libpng
build_package libogg recipe_libogg
build_package libvorbis recipe_libvorbis
build_package freetype recipe_freetype
build_package libsdl2 recipe_libsdl2
build_package ffmpeg recipe_ffmpeg
build_package googletest recipe_googletest
say "libraries ready in $prefix ($((SECONDS)) s so far)"

# --- velmora itself -----------------------------------------------------------------------------
export VELMORA_WIN_PREFIX=$prefix
export WINEDEBUG=-all WINEPREFIX=$build/wine
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WIN_PREFIX="$prefix" -DPKG_CONFIG_EXECUTABLE="$PKG_CONFIG" \
  -DVELMORA_BENCH=OFF >"$build/configure.log" 2>&1 || { tail -n 40 "$build/configure.log" >&2; exit 1; }
say "building velmora for Windows in $build"
cmake --build "$build" -j "$jobs"

# --- the sample game, made by the native build's host tools ----------------------------------------
native=${VELMORA_BUILD_DIR:-$root/build}
if [ ! -f "$native/game/sample/scx.arc" ]; then
  "$root/scripts/deps.sh"  # sox, oggenc, espeak-ng, ffmpeg: the game's sounds and movie
  say "making the sample game in $native"
  [ -f "$native/build.ninja" ] ||
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/native-configure.log" 2>&1
  cmake --build "$native" -j "$jobs" --target velmora-game
fi

# --- the package ------------------------------------------------------------------------------
stage=$build/package/velmora
rm -rf "$build/package"
mkdir -p "$stage/licenses" "$stage/fonts"
# The programs the build just linked, in the build folder itself (the tests leave copies of
# older ones in folders below it).
for exe in velmora velmora-arc; do
  [ -f "$build/$exe.exe" ] || { say "$exe.exe was not built"; exit 1; }
  $host-strip -o "$stage/$exe.exe" "$build/$exe.exe"
done
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$stage/fonts/ipag.ttf"
for dir in "$prefix"/share/licenses/*/; do
  name=$(basename "$dir")
  [ "$name" = googletest ] && continue  # only in the test programs, not in the package
  cp "$dir/copyright" "$stage/licenses/$name.txt"
done
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$stage/licenses/fonts-ipafont-gothic.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime.txt" 2>/dev/null || true
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt" 2>/dev/null || true
sed 's/$/\r/' "$root/docs/WINDOWS-README.txt" >"$stage/README.txt"
# velmora's own licence and the list of what the zip carries from others, with CR LF line ends.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
sed 's/$/\r/' "$root/THIRD-PARTY" >"$stage/THIRD-PARTY.txt"
# The sample game in its own folder (what the game wrote while it was made or tried stays out).
mkdir -p "$stage/sample"
(cd "$native/game/sample" && find . -type f ! -name '*.stamp' ! -name '*.dat' ! -name '*.png' ! -name '*.tmp' \
  -exec cp --parents {} "$stage/sample/" \;)
rm -f "$build/velmora-win64.zip"
(cd "$build/package" && zip -q -r -9 "$build/velmora-win64.zip" velmora)
say "packed $build/velmora-win64.zip ($(du -h "$build/velmora-win64.zip" | cut -f1)) in $((SECONDS)) s"

if [ $run_tests -eq 1 ]; then
  exec "$root/scripts/windows-test.sh"
fi
