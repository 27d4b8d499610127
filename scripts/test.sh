#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build (unit and host
# tests), then the unit tests under AddressSanitizer+UndefinedBehaviorSanitizer and under
# ThreadSanitizer.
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

# Each target writes real examples as seeds when asked, then libFuzzer mutates them; the whole log
# on a finding (the stack trace is at its start), its summary otherwise.
fuzz() {
  local target="$1" max_len="$2" work="build-fuzz/$1"
  stage "fuzzing $target for ${OSTREL_FUZZ_SECONDS:-60} s"
  rm -rf "$work" && mkdir -p "$work/seeds" "$work/corpus"
  OSTREL_FUZZ_SEED_DIR="$work/seeds" "build-fuzz/tests/fuzz/$target" -runs=0 >/dev/null 2>&1
  if ! LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    "build-fuzz/tests/fuzz/$target" -max_total_time="${OSTREL_FUZZ_SECONDS:-60}" -max_len="$max_len" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1; then
    cat "$work/fuzz.log"
    exit 1
  fi
  tail -n 6 "$work/fuzz.log"
}
fuzz state_block_fuzzer 65536
fuzz audio_input_fuzzer 65536

stage "done"
