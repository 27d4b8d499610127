#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh BUILD_DIR [CMAKE_ARGUMENTS...] [-- TARGETS...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="$1"
shift
cmake_args=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  cmake_args+=("$1")
  shift
done

export CCACHE_BASEDIR="$PWD"
# The prefix maps name the checkout's folder (cmake/Reproducible.cmake) but change nothing in the
# objects: checkouts in other folders share the cache.
export CCACHE_IGNOREOPTIONS="-ffile-prefix-map=*"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

# The rarer libraries that our Linux binaries carry inside them (cmake/LinuxStaticLibraries.cmake),
# built once for every build folder.
static_prefix="$(bash scripts/build-linux-libraries.sh)"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_STATIC_LIBRARY_PREFIX="$static_prefix" \
  "${cmake_args[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build_dir" --parallel "$(nproc)"
fi
