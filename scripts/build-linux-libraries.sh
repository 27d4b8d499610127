#!/usr/bin/env bash
# Builds, once, the libraries that the Linux binaries we ship carry inside them but that Debian
# has no position-independent static archive of: libjpeg-turbo, libebur128, libsoxr and
# libopusenc, from Debian's own source packages, as static archives that a plug-in (a shared
# object) can hold. The other rare ones (libFLAC, libvorbis, libogg, libopus) are Debian's own
# archives (cmake/LinuxStaticLibraries.cmake says which are linked in and why).
#   scripts/build-linux-libraries.sh [DEPS_DIR]        (default build-deps/linux)
# Prints the prefix they are installed into (DEPS_DIR/install), for OSTREL_STATIC_LIBRARY_PREFIX.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(realpath -m "${1:-$root/build-deps/linux}")"
prefix="$deps/install"
jobs="$(nproc)"

# Position-independent for the plug-ins; no path of this machine in what they compile to.
library_cmake_options=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$deps=."
  -DCMAKE_FIND_ROOT_PATH="$prefix")
library_configure_options=(CFLAGS="-O2 -fPIC -ffile-prefix-map=$deps=.")
source "$root/scripts/lib/debian-source-libraries.sh"

mkdir -p "$deps/build" "$deps/src"
# Its own install-folder logic takes a relative library folder as relative to the current folder.
build_library libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
build_library libebur128 -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON
# The render tool's resampler; without OpenMP, whose runtime is GCC's and not on every system.
build_library libsoxr -DBUILD_SHARED_LIBS=OFF -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_TESTS=OFF \
  -DBUILD_EXAMPLES=OFF
# The render tool's Opus writer, on Debian's libopus.
build_autotools_library libopusenc --disable-doc --disable-examples
# Only archives in the prefix, so that the linker cannot take a shared library from it instead.
find "$prefix/lib" -maxdepth 1 -name '*.so*' -delete
echo "$prefix"
