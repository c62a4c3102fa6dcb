#!/usr/bin/env bash
# Builds velmora for the web with emscripten: build-web/site/ holds index.html, the loader, the
# wasm and the sample game, ready for any static server that sends the two cross-origin isolation
# headers the engine's threads need (shared memory):
#
#   Cross-Origin-Opener-Policy: same-origin
#   Cross-Origin-Embedder-Policy: require-corp
#
#   scripts/web.sh                        build the libraries (once), velmora and build-web/site/
#   scripts/web.sh --serve [PORT]         then serve build-web/site/ on 127.0.0.1:PORT (8080) with those headers
#   scripts/web.sh --pack GAME_DIR OUT    a site for any game folder: the engine's files plus the game's
#   scripts/web.sh --harness              also install the test harness (playwright-core, pinned in web/)
#   scripts/web.sh --libs-only            only the libraries
#
# The libraries (zlib, libpng, FreeType, libogg, libvorbis, SDL2, FFmpeg) are built from Debian's
# own source packages with emscripten into ~/.cache/velmora/web (VELMORA_WEB_CACHE), one stamp per
# package version. VELMORA_JOBS sets the parallel jobs (6 at most by default).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VELMORA_WEB_CACHE:-$HOME/.cache/velmora/web}
build=${VELMORA_WEB_BUILD_DIR:-$root/build-web}
jobs=${VELMORA_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
host=wasm32-unknown-emscripten
prefix=$cache/root
serve=0
port=8080
pack_game=""
pack_out=""
harness=0
libs_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --serve) serve=1; if [[ ${2:-} =~ ^[0-9]+$ ]]; then port=$2; shift; fi ;;
    --pack) [ $# -ge 3 ] || { echo "web: --pack needs GAME_DIR and OUT_DIR" >&2; exit 2; }
            pack_game=$2; pack_out=$3; shift 2 ;;
    --harness) harness=1 ;;
    --libs-only) libs_only=1 ;;
    -h|--help) sed -n 2,17p "$0"; exit 0 ;;
    *) echo "web: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

say() { printf '[web %s] %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

# A site for a game folder needs only a built site; everything else is left as it is.
if [ -n "$pack_game" ]; then
  [ -f "$build/site/velmora.wasm" ] || { say "no web build in $build: run scripts/web.sh first"; exit 1; }
  exec python3 "$root/web/pack.py" "$build/site" "$pack_game" "$pack_out"
fi

# --- the tools, from Debian's packages, installed only when missing --------------------------
tools=(emscripten chromium cmake ninja-build pkg-config make autoconf automake libtool autotools-dev dpkg-dev
       python3 fonts-ipafont-gothic zip)
command -v node >/dev/null || tools+=(nodejs)
command -v npm >/dev/null || tools+=(npm)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from another source than Debian's counts as there.
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten finds its JavaScript parser (acorn) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ $harness -eq 1 ]; then
  say "installing the test harness (web/package-lock.json)"
  (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

mkdir -p "$prefix"/{bin,include,lib/pkgconfig,share/licenses} "$cache"/tools
# Every object of a threaded program must be built for shared memory (-pthread), the libraries too.
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread" LDFLAGS="-pthread"
# emconfigure resets PKG_CONFIG_LIBDIR; this keeps the host's libraries out of the web build.
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
pkgconfig=$cache/tools/web-pkg-config
cat >"$pkgconfig" <<EOF
#!/bin/sh
PKG_CONFIG_LIBDIR='$prefix/lib/pkgconfig' PKG_CONFIG_PATH= exec pkg-config --static "\$@"
EOF
chmod +x "$pkgconfig"

# shellcheck source=scripts/source-packages.sh
. "$root/scripts/source-packages.sh"

libs_started=$SECONDS

# The config.sub of older tarballs does not know the wasm32 host; Debian's newer one does.
fresh_config_scripts() {
  find . -name config.sub -exec cp /usr/share/misc/config.sub {} \;
  find . -name config.guess -exec cp /usr/share/misc/config.guess {} \;
}

autotools_static() {
  fresh_config_scripts
  emconfigure ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib -pthread" PKG_CONFIG="$pkgconfig" "$@"
  emmake make -j"$jobs"
  emmake make install
}

recipe_zlib() {
  emconfigure ./configure --static --prefix="$prefix"
  emmake make -j"$jobs" libz.a
  emmake make install
}
recipe_libpng() { autotools_static --disable-tools --without-binconfigs --disable-hardware-optimizations; }
recipe_libogg() { autotools_static; }
recipe_libvorbis() { autotools_static --disable-examples --disable-docs; }
# With SSE2 (as WebAssembly SIMD) FreeType flattens curves as it does on x86-64, so glyphs come
# out exactly as on the desktop builds.
recipe_freetype() {
  CFLAGS="$CFLAGS -msimd128 -msse2" CC_BUILD=gcc autotools_static --with-zlib=yes --with-png=no --with-harfbuzz=no --with-bzip2=no --with-brotli=no
}
# SDL's video for the browser with its software framebuffer (a worker has no WebGL), audio
# through Web Audio, threads on; no joystick, haptics or sensors.
recipe_libsdl2() {
  autotools_static --disable-assembly --disable-cpuinfo --enable-pthreads --disable-video-opengl \
    --disable-video-opengles --disable-video-opengles1 --disable-video-opengles2 --disable-video-vulkan \
    --disable-joystick --disable-haptic --disable-sensor --disable-hidapi --disable-power --disable-loadso
}
# FFmpeg with the containers and codecs of the games' time, as the Windows build has them; one
# thread (the movie player decodes on its own thread already), no assembly.
recipe_ffmpeg() {
  local demuxers=mpegps,mpegvideo,m4v,avi,asf,mov,ogg,matroska,wav,mp3,aac,h264
  local decoders=mpeg1video,mpeg2video,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4v3,wmv1,wmv2,wmv3,h263,h264
  decoders+=,mjpeg,cinepak,msvideo1,indeo3,indeo4,indeo5,rawvideo,theora,vp8,vp9
  decoders+=,mp1,mp2,mp3,aac,vorbis,opus,wmav1,wmav2,pcm_s16le,pcm_u8,pcm_s24le,pcm_f32le,adpcm_ms,adpcm_ima_wav
  local parsers=mpegvideo,mpeg4video,h263,h264,mpegaudio,aac,vorbis,opus,vp8,vp9,mjpeg
  emconfigure ./configure --prefix="$prefix" --enable-cross-compile --target-os=none --arch=x86_32 --cpu=generic \
    --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm --pkg-config="$pkgconfig" \
    --disable-asm --disable-x86asm --disable-inline-asm --disable-runtime-cpudetect --disable-stripping \
    --disable-shared --enable-static --disable-programs --disable-doc --disable-debug \
    --disable-autodetect --disable-pthreads --disable-w32threads --disable-os2threads --disable-network \
    --disable-everything --disable-avdevice --disable-avfilter --disable-postproc \
    --enable-avcodec --enable-avformat --enable-swresample --enable-swscale \
    --enable-protocol=file --enable-demuxer=$demuxers --enable-decoder=$decoders \
    --enable-parser=$parsers --enable-zlib --extra-cflags="-O2 -pthread -I$prefix/include" \
    --extra-ldflags="-pthread -L$prefix/lib"
  emmake make -j"$jobs"
  emmake make install
}

build_package zlib recipe_zlib
build_package libpng1.6 recipe_libpng
build_package libogg recipe_libogg
build_package libvorbis recipe_libvorbis
build_package freetype recipe_freetype 2
build_package libsdl2 recipe_libsdl2
build_package ffmpeg recipe_ffmpeg
say "libraries ready in $prefix ($((SECONDS - libs_started)) s${built[*]:+; built: ${built[*]}})"
[ $libs_only -eq 0 ] || exit 0

# --- velmora itself -----------------------------------------------------------------------------
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
    -DVELMORA_BENCH=OFF -DVELMORA_WEB_PREFIX="$prefix" -DPKG_CONFIG_EXECUTABLE="$pkgconfig" \
    >"$build/configure.log" 2>&1 || { tail -n 40 "$build/configure.log" >&2; exit 1; }
fi
say "building velmora for the web in $build"
cmake --build "$build" -j "$jobs" --target velmora

# --- the site -----------------------------------------------------------------------------------
site=$build/site
sample=${VELMORA_SAMPLE_GAME:-$root/build/game/sample}
python3 "$root/web/site.py" "$build" "$site" "$prefix/share/licenses"
if [ -d "$sample" ]; then
  python3 "$root/web/pack.py" "$site" "$sample" "$site" --in-place
else
  say "no sample game in $sample (scripts/build.sh makes it): the site has no game"
fi
say "site ready in $site: velmora.wasm $(du -k "$site/velmora.wasm" | cut -f1) KB," \
    "$(gzip -9 -c "$site/velmora.wasm" | wc -c | awk '{ printf "%d", $1 / 1024 }') KB gzipped"

if [ $serve -eq 1 ]; then
  say "serving $site on http://127.0.0.1:$port/ (Ctrl+C ends)"
  exec python3 "$root/web/serve.py" "$site" --port "$port"
fi
