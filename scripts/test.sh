#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build (unit and host
# tests), the Windows build under Wine, then the unit tests under
# AddressSanitizer+UndefinedBehaviorSanitizer and under ThreadSanitizer, and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

stage() { echo "== $1 ($(date +%H:%M:%S))"; }

run_ctest() {
  # Some tests put windows on screen; give them a virtual one.
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 "${@:2}"
}

stage "build"
bash scripts/build.sh build
stage "tests"
run_ctest build

# The Windows build: cross-built with MinGW-w64, its suites under Wine, its output and state
# blocks against the Linux build's, and its zip and installer (scripts/test-windows.sh).
stage "Windows: build, packages and tests under Wine"
OSTREL_LINUX_BUILD_DIR="$PWD/build" bash scripts/test-windows.sh build-windows

stage "build: address and undefined-behaviour sanitizers"
bash scripts/build.sh build-asan -DOSTREL_SANITIZER=address -DOSTREL_BUILD_PLUGIN=ON \
  -DOSTREL_BUILD_BENCHMARKS=OFF -DOSTREL_BUILD_TOOLS=ON
stage "tests: address and undefined-behaviour sanitizers (unit, host, stress and render tool suites)"
# intercept_tls_get_addr=0: GCC 12's runtime mistakes some dynamic TLS blocks (those of the
# dlopen'ed bundles) for glibc 2.19 ones, by where malloc happened to put them, and its leak
# check then dies reading a bogus range ("Tracer caught signal 11") after the tests passed.
# print_suppressions=0: the render tool's tests read everything it prints, and a list of the
# suppressions used would follow its last line.
ASAN_OPTIONS="abort_on_error=1:intercept_tls_get_addr=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" run_ctest build-asan

stage "build: thread sanitizer"
bash scripts/build.sh build-tsan -DOSTREL_SANITIZER=thread -DOSTREL_BUILD_PLUGIN=OFF \
  -DOSTREL_BUILD_BENCHMARKS=OFF -DOSTREL_BUILD_TOOLS=OFF
stage "tests: thread sanitizer"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitizers/tsan.supp" \
  run_ctest build-tsan

stage "build: fuzz targets (clang, libFuzzer with address and undefined-behaviour sanitizers)"
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DOSTREL_FUZZ=ON -- state_block_fuzzer audio_input_fuzzer

# A fixed number of runs from a fixed seed each, starting from real examples and every input a
# fuzzer ever found (scripts/fuzz.sh says more, and reruns a failed search).
for target in state_block_fuzzer audio_input_fuzzer; do
  stage "fuzzing $target"
  bash scripts/fuzz.sh "$target"
done

stage "done"
