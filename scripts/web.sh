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
tools=(emscripten chromium cmake ninja-build pkg-config make dpkg-dev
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

# The small libraries and SDL are built from their source lists with fixed configuration headers:
# a configure script starts emcc for each of its hundreds of tests, which costs most of a cold
# build. Each file is compiled by emscripten's clang with the flags emcc would give it (the same
# objects, without emcc's start for every file), by ninja.
emflags=$(emcc --cflags | sed 's/-fno-threadsafe-statics//')
# The clang emcc itself runs.
printf 'int probe;\n' >"$cache/tools/probe.c"
emclang=$(emcc -v -c "$cache/tools/probe.c" -o "$cache/tools/probe.o" 2>&1 |
  sed -n 's/^ *"\([^"]*clang[^"]*\)" -target wasm32.*/\1/p' | head -n 1)
[ -x "$emclang" ] || { say "cannot tell which clang emcc runs"; exit 1; }
# For FFmpeg's configure and make: emcc where it links, emscripten's clang where it only compiles
# or preprocesses (most of configure's tests and every object).
fastcc=$cache/tools/emcc-fast
cat >"$fastcc" <<EOF
#!/bin/sh
for arg in "\$@"; do
  case \$arg in -c|-E|-S) exec "$emclang" $emflags "\$@" ;; esac
done
exec emcc "\$@"
EOF
chmod +x "$fastcc"
# compile_static LIBRARY "FLAGS" SOURCE...: LIBRARY (a static library) from the sources, paths
# taken from the source tree's top.
compile_static() {
  local lib=$1 flags=$2
  shift 2
  local dir=objs-$(basename "$lib" .a) src obj objs=()
  mkdir -p "$dir"
  {
    echo "rule cc"
    echo "  command = $emclang $emflags $flags -MD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "rule ar"
    echo "  command = rm -f \$out && emar crs \$out \$in"
    for src in "$@"; do
      obj=$dir/$(echo "${src%.c}" | tr / _).o
      objs+=("$obj")
      echo "build $obj: cc $src"
    done
    echo "build $lib: ar ${objs[*]}"
  } >"$dir/build.ninja"
  ninja -f "$dir/build.ninja" -j "$jobs" "$lib"
}
# write_pc NAME VERSION "LIBS" "CFLAGS" ["REQUIRES"] ["REQUIRES_PRIVATE"]: a pkg-config file.
write_pc() {
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for the web build
Version: $2
Requires: ${5:-}
Requires.private: ${6:-}
Libs: -L\${libdir} $3
Cflags: $4
EOF
}
# The "#ifdef HAVE_X  /* may be set to #if 1 by ./configure */" lines a configure script sets.
set_configured_ifs() { sed 's|^#ifdef HAVE_[A-Z_]*_H *\(/\* may be set to #if 1 by ./configure \*/\)|#if 1    /* was set to #if 1 by ./configure */|' "$1"; }
version_of() { sed -n "s/^#define $2 *\"\([^\"]*\)\".*/\1/p" "$1" | head -n 1; }

recipe_zlib() {
  compile_static "$prefix/lib/libz.a" "-O2 -pthread -D_LARGEFILE64_SOURCE=1 -DHAVE_HIDDEN" adler32.c compress.c \
    crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp zlib.h "$prefix/include/"
  set_configured_ifs zconf.h >"$prefix/include/zconf.h"
  write_pc zlib "$(version_of zlib.h ZLIB_VERSION)" -lz "-I\${includedir}"
}
recipe_libpng() {
  mkdir -p "$prefix/include/libpng16"
  # The default options, no processor-specific code, the zlib it is built with.
  local zlib_vernum
  zlib_vernum=$(sed -n 's/^#define ZLIB_VERNUM \(0x[0-9a-f]*\).*/\1/p' "$prefix/include/zlib.h")
  sed -e "s/^#define PNG_ZLIB_VERNUM 0 .*/#define PNG_ZLIB_VERNUM $zlib_vernum/" \
      -e 's/^\(#define PNG_API_RULE 0\)$/\1\n#define PNG_ARM_NEON_OPT 0/' \
      -e 's/^\(#define PNG_MAX_GAMMA_8 11\)$/\1\n#define PNG_POWERPC_VSX_OPT 0/' \
      scripts/pnglibconf.h.prebuilt >"$prefix/include/libpng16/pnglibconf.h"
  cp png.h pngconf.h "$prefix/include/libpng16/"
  compile_static "$prefix/lib/libpng16.a" "-O2 -pthread -I$prefix/include/libpng16 -I$prefix/include -DPNG_ARM_NEON_OPT=0 -DPNG_POWERPC_VSX_OPT=0 -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0" \
    png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c \
    pngwio.c pngwrite.c pngwtran.c pngwutil.c
  # An older cache holds libpng.a as a link to libpng16.a: the copy replaces it, never writes through it.
  cp --remove-destination "$prefix/lib/libpng16.a" "$prefix/lib/libpng.a"
  local v
  v=$(version_of png.h PNG_LIBPNG_VER_STRING)
  write_pc libpng16 "$v" -lpng16 "-I\${includedir}/libpng16" "" zlib
  write_pc libpng "$v" -lpng16 "-I\${includedir}/libpng16" "" zlib
}
recipe_libogg() {
  mkdir -p "$prefix/include/ogg"
  sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
      -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
      -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' include/ogg/config_types.h.in >"$prefix/include/ogg/config_types.h"
  cp include/ogg/ogg.h include/ogg/os_types.h "$prefix/include/ogg/"
  compile_static "$prefix/lib/libogg.a" "-O2 -pthread -fsigned-char -Iinclude -I$prefix/include" src/framing.c src/bitwise.c
  write_pc ogg "$(sed -n 's/^Version:[[:space:]]*//p' libogg.spec | head -n 1)" -logg "-I\${includedir}"
}
recipe_libvorbis() {
  mkdir -p "$prefix/include/vorbis"
  cp include/vorbis/codec.h include/vorbis/vorbisenc.h include/vorbis/vorbisfile.h "$prefix/include/vorbis/"
  local flags="-O2 -pthread -fsigned-char -Iinclude -Ilib -I$prefix/include"
  compile_static "$prefix/lib/libvorbis.a" "$flags" lib/mdct.c lib/smallft.c lib/block.c lib/envelope.c lib/window.c \
    lib/lsp.c lib/lpc.c lib/analysis.c lib/synthesis.c lib/psy.c lib/info.c lib/floor1.c lib/floor0.c lib/res0.c \
    lib/mapping0.c lib/registry.c lib/codebook.c lib/sharedbook.c lib/lookup.c lib/bitrate.c
  compile_static "$prefix/lib/libvorbisfile.a" "$flags" lib/vorbisfile.c
  local v
  v=$(sed -n 's/^AC_INIT(\[libvorbis\],\[\([0-9.]*\)\].*/\1/p' configure.ac)
  write_pc vorbis "$v" -lvorbis "-I\${includedir}" "" ogg
  write_pc vorbisfile "$v" -lvorbisfile "-I\${includedir}" "" vorbis
}
# With SSE2 (as WebAssembly SIMD) FreeType flattens curves as it does on x86-64, so glyphs come
# out exactly as on the desktop builds. The modules, options and configuration are those its
# configure script gives with zlib and without PNG, HarfBuzz, bzip2 and Brotli.
recipe_freetype() {
  mkdir -p objs/config
  sed -e 's|^/\* #define FT_CONFIG_OPTION_SYSTEM_ZLIB \*/|#define FT_CONFIG_OPTION_SYSTEM_ZLIB|' \
      include/freetype/config/ftoption.h >objs/config/ftoption.h
  sed -e 's/^#undef HAVE_UNISTD_H/#define HAVE_UNISTD_H 1/; s/^#undef HAVE_FCNTL_H/#define HAVE_FCNTL_H 1/' \
      builds/unix/ftconfig.h.in >objs/config/ftconfig.h
  {
    echo "/* This is a generated file. */"
    local m
    for m in tt_driver_class t1_driver_class cff_driver_class t1cid_driver_class pfr_driver_class t42_driver_class \
             winfnt_driver_class pcf_driver_class bdf_driver_class; do
      echo "FT_USE_MODULE( FT_Driver_ClassRec, $m )"
    done
    echo "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )"
    echo "FT_USE_MODULE( FT_Module_Class, autofit_module_class )"
    echo "FT_USE_MODULE( FT_Module_Class, pshinter_module_class )"
    for m in ft_smooth_renderer_class ft_raster1_renderer_class ft_svg_renderer_class ft_sdf_renderer_class \
             ft_bitmap_sdf_renderer_class; do
      echo "FT_USE_MODULE( FT_Renderer_Class, $m )"
    done
    for m in gxv_module_class otv_module_class psaux_module_class psnames_module_class; do
      echo "FT_USE_MODULE( FT_Module_Class, $m )"
    done
    echo "/* EOF */"
  } >objs/config/ftmodule.h
  local flags="-pedantic -std=c99 -O2 -pthread -msimd128 -msse2 -fvisibility=hidden -Iobjs/config -Iinclude"
  flags+=" -I$prefix/include -DFT_CONFIG_CONFIG_H=\"<ftconfig.h>\" -DFT_CONFIG_MODULES_H=\"<ftmodule.h>\""
  flags+=" -DFT_CONFIG_OPTIONS_H=\"<ftoption.h>\" -DFT2_BUILD_LIBRARY"
  compile_static "$prefix/lib/libfreetype.a" "$flags" src/base/ftsystem.c src/base/ftdebug.c src/base/ftinit.c \
    src/base/ftbase.c src/base/ftbbox.c src/base/ftbdf.c src/base/ftbitmap.c src/base/ftcid.c src/base/ftfstype.c \
    src/base/ftgasp.c src/base/ftglyph.c src/base/ftgxval.c src/base/ftmm.c src/base/ftotval.c src/base/ftpatent.c \
    src/base/ftpfr.c src/base/ftstroke.c src/base/ftsynth.c src/base/fttype1.c src/base/ftwinfnt.c \
    src/truetype/truetype.c src/type1/type1.c src/cff/cff.c src/cid/type1cid.c src/pfr/pfr.c src/type42/type42.c \
    src/winfonts/winfnt.c src/pcf/pcf.c src/bdf/bdf.c src/sfnt/sfnt.c src/autofit/autofit.c src/pshinter/pshinter.c \
    src/smooth/smooth.c src/raster/raster.c src/svg/svg.c src/sdf/sdf.c src/cache/ftcache.c src/gxvalid/gxvalid.c \
    src/gzip/ftgzip.c src/lzw/ftlzw.c src/bzip2/ftbzip2.c src/otvalid/otvalid.c src/psaux/psaux.c \
    src/psnames/psnames.c src/dlg/dlgwrap.c
  rm -rf "$prefix/include/freetype2"
  mkdir -p "$prefix/include/freetype2"
  cp -r include/freetype include/ft2build.h "$prefix/include/freetype2/"
  rm -rf "$prefix/include/freetype2/freetype/internal"
  cp objs/config/ftoption.h objs/config/ftconfig.h objs/config/ftmodule.h "$prefix/include/freetype2/freetype/config/"
  write_pc freetype2 "$(sed -n 's/^version_info=.\([0-9]*\):\([0-9]*\):\([0-9]*\).*/\1.\2.\3/p' builds/unix/configure.raw | head -n 1)" \
    -lfreetype "-I\${includedir}/freetype2" zlib
}
# SDL's video for the browser with its software framebuffer (a worker has no WebGL), audio
# through Web Audio, threads on; no joystick, haptics, sensors, power or loadable objects. The
# configuration header is SDL's template with what its configure script finds for emscripten.
sdl_config=(HAVE_GCC_ATOMICS HAVE_LIBC STDC_HEADERS HAVE_ALLOCA_H HAVE_CTYPE_H HAVE_FLOAT_H HAVE_ICONV_H
  HAVE_INTTYPES_H HAVE_LIMITS_H HAVE_MALLOC_H HAVE_MATH_H HAVE_MEMORY_H HAVE_SIGNAL_H HAVE_STDARG_H HAVE_STDINT_H
  HAVE_STDIO_H HAVE_STDLIB_H HAVE_STRINGS_H HAVE_STRING_H HAVE_SYS_TYPES_H HAVE_WCHAR_H HAVE_LIBUNWIND_H HAVE_DLOPEN
  HAVE_MALLOC HAVE_CALLOC HAVE_REALLOC HAVE_FREE HAVE_ALLOCA HAVE_GETENV HAVE_SETENV HAVE_PUTENV HAVE_UNSETENV
  HAVE_QSORT HAVE_BSEARCH HAVE_ABS HAVE_BCOPY HAVE_MEMSET HAVE_MEMCPY HAVE_MEMMOVE HAVE_MEMCMP HAVE_WCSLEN HAVE_WCSDUP
  HAVE_WCSSTR HAVE_WCSCMP HAVE_WCSNCMP HAVE_WCSCASECMP HAVE_WCSNCASECMP HAVE_STRLEN HAVE_STRLCPY HAVE_STRLCAT
  HAVE_INDEX HAVE_RINDEX HAVE_STRCHR HAVE_STRRCHR HAVE_STRSTR HAVE_STRTOK_R HAVE_STRTOL HAVE_STRTOUL HAVE_STRTOLL
  HAVE_STRTOULL HAVE_STRTOD HAVE_ATOI HAVE_ATOF HAVE_STRCMP HAVE_STRNCMP HAVE_STRCASECMP HAVE_STRNCASECMP
  HAVE_STRCASESTR HAVE_VSSCANF HAVE_VSNPRINTF HAVE_M_PI=/**/ HAVE_ACOS HAVE_ACOSF HAVE_ASIN HAVE_ASINF HAVE_ATAN
  HAVE_ATANF HAVE_ATAN2 HAVE_ATAN2F HAVE_CEIL HAVE_CEILF HAVE_COPYSIGN HAVE_COPYSIGNF HAVE_COS HAVE_COSF HAVE_EXP
  HAVE_EXPF HAVE_FABS HAVE_FABSF HAVE_FLOOR HAVE_FLOORF HAVE_FMOD HAVE_FMODF HAVE_LOG HAVE_LOGF HAVE_LOG10
  HAVE_LOG10F HAVE_LROUND HAVE_LROUNDF HAVE_POW HAVE_POWF HAVE_ROUND HAVE_ROUNDF HAVE_SCALBN HAVE_SCALBNF HAVE_SIN
  HAVE_SINF HAVE_SQRT HAVE_SQRTF HAVE_TAN HAVE_TANF HAVE_TRUNC HAVE_TRUNCF HAVE_FOPEN64 HAVE_FSEEKO HAVE_FSEEKO64
  HAVE_SIGACTION HAVE_SA_SIGACTION HAVE_NANOSLEEP HAVE_SYSCONF HAVE_CLOCK_GETTIME HAVE_MPROTECT HAVE_ICONV
  HAVE_SEM_TIMEDWAIT HAVE_GETAUXVAL HAVE_POLL HAVE__EXIT HAVE_STDDEF_H SDL_ATOMIC_DISABLED SDL_CPUINFO_DISABLED
  SDL_JOYSTICK_DISABLED SDL_HAPTIC_DISABLED SDL_HIDAPI_DISABLED SDL_SENSOR_DISABLED SDL_LOADSO_DISABLED
  SDL_POWER_DISABLED SDL_AUDIO_DRIVER_DISK SDL_AUDIO_DRIVER_DUMMY SDL_AUDIO_DRIVER_EMSCRIPTEN SDL_THREAD_PTHREAD
  SDL_THREAD_PTHREAD_RECURSIVE_MUTEX SDL_TIMER_UNIX SDL_VIDEO_DRIVER_DUMMY SDL_VIDEO_DRIVER_EMSCRIPTEN
  SDL_VIDEO_DRIVER_OFFSCREEN SDL_FILESYSTEM_EMSCRIPTEN DYNAPI_NEEDS_DLOPEN)
recipe_libsdl2() {
  mkdir -p objs/include "$prefix/include/SDL2"
  local script="" entry
  for entry in "${sdl_config[@]}"; do
    case $entry in
      *=*) script+="s|^#undef ${entry%%=*}\$|#define ${entry%%=*} ${entry#*=}|;" ;;
      *) script+="s|^#undef $entry\$|#define $entry 1|;" ;;
    esac
  done
  sed -e "$script" -e 's|^#undef \([A-Za-z0-9_]*\)$|/* #undef \1 */|' include/SDL_config.h.in >objs/include/SDL_config.h
  local sources
  # shellcheck disable=SC2086
  sources=$(ls src/*.c src/atomic/*.c src/audio/*.c src/audio/{disk,dummy,emscripten}/*.c src/cpuinfo/*.c \
    src/dynapi/*.c src/events/*.c src/file/*.c src/haptic/*.c src/haptic/dummy/*.c src/hidapi/SDL_hidapi.c \
    src/joystick/*.c src/joystick/dummy/*.c src/libm/*.c src/locale/*.c src/locale/emscripten/*.c src/misc/*.c \
    src/misc/emscripten/*.c src/power/*.c src/render/*.c src/render/*/*.c src/sensor/*.c src/sensor/dummy/*.c \
    src/stdlib/*.c src/thread/*.c src/thread/pthread/*.c src/timer/*.c src/timer/unix/*.c src/video/*.c \
    src/video/yuv2rgb/*.c src/video/{dummy,emscripten,offscreen}/*.c src/filesystem/emscripten/*.c src/loadso/dummy/*.c)
  local major minor micro
  major=$(sed -n 's/^#define SDL_MAJOR_VERSION *\([0-9]*\)/\1/p' include/SDL_version.h)
  minor=$(sed -n 's/^#define SDL_MINOR_VERSION *\([0-9]*\)/\1/p' include/SDL_version.h)
  micro=$(sed -n 's/^#define SDL_PATCHLEVEL *\([0-9]*\)/\1/p' include/SDL_version.h)
  local flags="-O2 -pthread -D_REENTRANT -DUSING_GENERATED_CONFIG_H -Iobjs/include -Iinclude -idirafter src/video/khronos"
  flags+=" -DSDL_BUILD_MAJOR_VERSION=$major -DSDL_BUILD_MINOR_VERSION=$minor -DSDL_BUILD_MICRO_VERSION=$micro"
  flags+=" -fvisibility=hidden -fno-strict-aliasing"
  # shellcheck disable=SC2086
  compile_static "$prefix/lib/libSDL2.a" "$flags" $sources
  cp include/*.h "$prefix/include/SDL2/"
  rm -f "$prefix"/include/SDL2/SDL_config_*.h
  cp objs/include/SDL_config.h "$prefix/include/SDL2/SDL_config.h"
  write_pc sdl2 "$major.$minor.$micro" "-lSDL2 -lm -pthread" "-I\${includedir} -I\${includedir}/SDL2 -D_REENTRANT -pthread"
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
    --cc="$fastcc" --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm --pkg-config="$pkgconfig" \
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

build_package zlib recipe_zlib 2
build_package libpng1.6 recipe_libpng 2
build_package libogg recipe_libogg 2
build_package libvorbis recipe_libvorbis 2
build_package freetype recipe_freetype 3
build_package libsdl2 recipe_libsdl2 2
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
