#!/usr/bin/env bash
# Cross-builds the Windows VST3 and Standalone on Debian with MinGW-w64, Release, statically linked.
#   scripts/build-windows.sh [--tests] [BUILD_DIR]        (default build-windows)
# Installs what is missing (scripts/setup.sh windows), builds the libraries Debian's JUCE calls
# (libpng, libjpeg-turbo, libFLAC, libogg, libvorbis) and the render tool's (libsndfile with Opus,
# mpg123 and LAME, libebur128, libsoxr) as static Windows libraries from Debian's own source
# packages into BUILD_DIR/deps once, then builds the plug-in against them:
#   BUILD_DIR/OstrelZorozir_artefacts/Release/VST3/Ostrel Zorozir.vst3/Contents/x86_64-win/Ostrel Zorozir.vst3
#   BUILD_DIR/OstrelZorozir_artefacts/Release/Standalone/Ostrel Zorozir.exe
#   BUILD_DIR/bin/ostrel-render.exe
# --tests also builds the unit tests, which CTest runs under Wine (scripts/test-windows.sh), and
# bench/block_timer.exe, which bench/windows_against_linux.sh times against the Linux build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tests=OFF
if [ "${1:-}" = --tests ]; then
  tests=ON
  shift
fi
build_dir="$(realpath -m "${1:-$root/build-windows}")"
deps="$build_dir/deps"
prefix="$deps/install"
toolchain="$root/cmake/toolchains/mingw-w64.cmake"
jobs=2

stage() { echo "== $1 ($(date +%H:%M:%S))"; }

bash "$root/scripts/setup.sh" windows

# Static libraries from Debian's source packages, cross-built with the toolchain into $prefix.
library_cmake_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$deps=.")
library_configure_options=(--host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix
  AR=x86_64-w64-mingw32-gcc-ar-posix RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix
  CFLAGS="-O2 -ffile-prefix-map=$deps=.")
source "$root/scripts/lib/debian-source-libraries.sh"

stage "libraries for Windows (static, from Debian's source packages)"
mkdir -p "$deps/build" "$deps/src"
build_library libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT=/usr/x86_64-w64-mingw32
build_library libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# JUCE's loader includes jpegint.h, and declares `boolean` as jconfig.h does: Windows' headers
# declare it otherwise, so jconfig.h's typedef must not depend on them.
cp "$deps/src/libjpeg-turbo/jpegint.h" "$prefix/include/"
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif[^\n]*/\1/}' \
  "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" ||
  { echo "build-windows: jconfig.h's boolean was not where expected" >&2; exit 1; }
build_library libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_library libvorbis -DOGG_ROOT="$prefix"
build_library flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
# Its headers declare every function dllimport unless told that the library is static.
sed -i '/^Cflags:/{/FLAC__NO_DLL/!s/$/ -DFLAC__NO_DLL/}' "$prefix/lib/pkgconfig/flac.pc"

# The render tool's: libsndfile with every codec it reads and writes through, libopusenc,
# libebur128 and libsoxr. Opus 1.3.1's tarball lacks a file its CMake project includes: its
# configure script serves. Stack protection and _FORTIFY_SOURCE (which its configure adds unless
# it is defined) would need MinGW's libssp, as for FLAC.
build_autotools_library opus --disable-stack-protector --disable-doc --disable-extra-programs \
  CFLAGS="-O2 -ffile-prefix-map=$deps=. -D_FORTIFY_SOURCE=0"
# The render tool's Opus writer, on that Opus (named directly: no pkg-config for the cross build).
build_autotools_library libopusenc --disable-doc --disable-examples DEPS_CFLAGS="-I$prefix/include/opus" \
  DEPS_LIBS="-L$prefix/lib -lopus" CFLAGS="-O2 -ffile-prefix-map=$deps=. -D_FORTIFY_SOURCE=0"
build_library mpg123/ports/cmake -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF -DNETWORK=OFF
build_autotools_library lame --disable-frontend --disable-decoder --disable-gtktest
build_library libsndfile -DCMAKE_C_FLAGS="-ffile-prefix-map=$deps=. -DFLAC__NO_DLL" -DENABLE_EXTERNAL_LIBS=ON \
  -DENABLE_MPEG=ON -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF \
  -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_MANPAGES=OFF
# libsndfile leaves out a codec whose library it does not find, and says so only in its log.
grep -q '^#define HAVE_EXTERNAL_XIPH_LIBS 1' "$deps/build/libsndfile/src/config.h" &&
  grep -q '^#define HAVE_MPEG 1' "$deps/build/libsndfile/src/config.h" ||
  { echo "build-windows: libsndfile was built without FLAC, Vorbis, Opus or MPEG" >&2; exit 1; }
build_library libebur128 -DBUILD_STATIC_LIBS=ON
# Without OpenMP, whose runtime would be one more DLL.
build_library libsoxr -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
# Its pkg-config file, which it installs on other systems only.
soxr_version="$(sed -n 's/^set (PROJECT_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\))$/\2/p' "$deps/src/libsoxr/CMakeLists.txt" |
  paste -sd.)"
printf '%s\n' "prefix=$prefix" "Name: soxr" "Description: The SoX resampler" "Version: $soxr_version" \
  "Libs: -L\${prefix}/lib -lsoxr" "Cflags: -I\${prefix}/include" >"$prefix/lib/pkgconfig/soxr.pc"

stage "configure"
# The Linux build tree whose VST3 the Windows VST3's output is compared with (the tests' cache
# variable OSTREL_LINUX_BUILD_DIR); scripts/test-windows.sh names it.
configure_options=()
if [ -n "${OSTREL_LINUX_BUILD_DIR:-}" ]; then
  configure_options+=(-DOSTREL_LINUX_BUILD_DIR="$(realpath -m "$OSTREL_LINUX_BUILD_DIR")")
fi
export CCACHE_BASEDIR="$root"
# The prefix maps name the checkout's folder (cmake/Reproducible.cmake) but change nothing in the
# objects: checkouts in other folders share the cache.
export CCACHE_IGNOREOPTIONS="-ffile-prefix-map=*"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_PREFIX_PATH=/usr/lib/x86_64-linux-gnu/cmake \
  -DOSTREL_BUILD_LV2=OFF -DOSTREL_BUILD_TOOLS=OFF -DOSTREL_BUILD_RENDER_TOOL=ON -DOSTREL_BUILD_TESTS="$tests" \
  -DOSTREL_BUILD_HOST_TESTS="$tests" -DOSTREL_BUILD_BENCHMARKS="$tests" "${configure_options[@]}" >/dev/null

stage "build"
targets=(OstrelZorozir_VST3 OstrelZorozir_Standalone ostrel_render)
if [ "$tests" = ON ]; then targets+=(ostrel_unit_tests host_tests ostrel_vst3_render block_timer); fi
cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"

stage "done"
find "$build_dir/OstrelZorozir_artefacts" "$build_dir/bin" \( -name '*.vst3' -type f -o -name '*.exe' \) -print
