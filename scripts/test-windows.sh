#!/usr/bin/env bash
# Cross-builds the unit tests for 64-bit Windows (scripts/build-windows.sh --tests) and runs them
# under Wine through CTest, in the build tree's own Wine prefix, on a virtual X server (the editor's
# tests put windows on screen).
#   scripts/test-windows.sh [BUILD_DIR] [CTEST_ARGS...]        (default build-windows)
# OSTREL_LINUX_BUILD_DIR names the Linux build tree to compare the VST3's and the render tool's output
# with, whose render tests also run the Windows render tool (default build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$root/build-windows}")"
shift || true

# The Windows VST3's output is compared with the Linux VST3's of this Linux build tree, when it
# is configured, and its render tests run the Windows render tool: its render programs, VST3, render
# tool and render tests are brought up to date first.
linux_build_dir="$(realpath -m "${OSTREL_LINUX_BUILD_DIR:-$root/build}")"
if [ -e "$linux_build_dir/CMakeCache.txt" ]; then
  echo "== Linux VST3, render programs and render tests in $linux_build_dir ($(date +%H:%M:%S))"
  cmake --build "$linux_build_dir" --parallel 2 --target OstrelZorozir_VST3 ostrel_vst3_render ostrel_render \
    render_tests
  export OSTREL_LINUX_BUILD_DIR="$linux_build_dir"
else
  echo "== no Linux build tree in $linux_build_dir: the Windows VST3 is not compared with the Linux one," \
    "and the render tool's tests do not run"
  unset OSTREL_LINUX_BUILD_DIR
fi

bash "$root/scripts/build-windows.sh" --tests "$build_dir"

echo "== tests under Wine ($(date +%H:%M:%S))"
export WINEPREFIX="$build_dir/wineprefix" WINEDEBUG=-all
# On one virtual X server: first one Wine server and Wine's own services for the whole run, with
# their output sent elsewhere. Started by the first test instead, they would hold that test's
# output open, and CTest would count the test as running until the last Wine program of the run
# had ended. This also makes the prefix, once, before any test (without Mono and Gecko, which no
# test needs).
# Without address-space randomisation: Wine now and then fails to start a program ("failed to map
# the shared user data", status 1) when randomisation has put a mapping where Windows' shared user
# data belongs, about one start in 8000 (measured with reg.exe), and the stage starts a few thousand.
# Without it every start lays out memory the same way.
setarch "$(uname -m)" --addr-no-randomize xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  wineserver --persistent </dev/null >/dev/null 2>&1
  trap "wineserver --kill >/dev/null 2>&1 || true" EXIT
  WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot --init </dev/null >/dev/null 2>&1
  ctest --test-dir "$0" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"' "$build_dir" "$@"
