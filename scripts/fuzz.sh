#!/usr/bin/env bash
# Runs one fuzz target of build-fuzz (scripts/test.sh builds them) the way the test command does.
#   scripts/fuzz.sh TARGET
# The target writes real examples as seeds, and every input a fuzzer ever found for it joins them
# (tests/fixtures/fuzz-findings/TARGET); then libFuzzer mutates them from a fresh corpus for a fixed
# number of runs from a fixed seed, so that one commit gives one result.
#   OSTREL_FUZZ_SEED=N      another seed (0: libFuzzer picks one and prints it)
#   OSTREL_FUZZ_RUNS=K      K times the target's runs
#   OSTREL_FUZZ_SECONDS=S   search for S seconds instead of a number of runs (not reproducible)
set -euo pipefail
cd "$(dirname "$0")/.."

target="$1"
case "$target" in
  state_block_fuzzer) runs=150000 ;;
  audio_input_fuzzer) runs=30000 ;;
  *) echo "fuzz.sh: no fuzz target named '$target'" >&2; exit 2 ;;
esac
seed="${OSTREL_FUZZ_SEED:-20261217}"
binary="build-fuzz/tests/fuzz/$target"
work="build-fuzz/$target"
findings="tests/fixtures/fuzz-findings/$target"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"

if [ -n "${OSTREL_FUZZ_SECONDS:-}" ]; then
  limit=(-max_total_time="$OSTREL_FUZZ_SECONDS")
  echo "fuzzing $target for $OSTREL_FUZZ_SECONDS s from seed $seed"
else
  limit=(-runs=$((runs * ${OSTREL_FUZZ_RUNS:-1})))
  echo "fuzzing $target: ${limit[0]#-runs=} runs from seed $seed"
fi

rm -rf "$work" && mkdir -p "$work/seeds" "$work/corpus"
OSTREL_FUZZ_SEED_DIR="$work/seeds" "$binary" -runs=0 >/dev/null 2>&1
if [ -d "$findings" ]; then cp "$findings"/* "$work/seeds/"; fi

# What would make two runs differ: address-space randomisation (where the allocator puts things
# changes which branches JUCE and the sanitizers take, and so which inputs libFuzzer keeps), and
# libFuzzer's own clock-driven work (rereading the corpus folder, purging the allocator). A long
# timeout: only a real hang may fail the run, not a busy machine.
if setarch "$(uname -m)" -R "$binary" -seed="$seed" "${limit[@]}" -reload=0 -purge_allocator_interval=-1 \
  -max_len=65536 -timeout=120 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" \
  "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1; then
  tail -n 6 "$work/fuzz.log"
  exit 0
fi

cat "$work/fuzz.log"
found=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
  -o -name 'oom-*' \) | head -n 1)
echo
echo "fuzzing $target failed on ${found:-an input it did not write (see the log above)}"
if [ -n "$found" ]; then
  echo "rerun that input:     LSAN_OPTIONS=$LSAN_OPTIONS setarch $(uname -m) -R $binary $found"
  echo "keep it as a fixture: cp $found $findings/"
fi
# With seed 0 libFuzzer chose one and logged it.
if [ "$seed" = 0 ]; then seed=$(grep -m 1 -o 'Seed: [0-9]*' "$work/fuzz.log" | cut -d ' ' -f 2 || echo 0); fi
settings="OSTREL_FUZZ_SEED=$seed"
if [ -n "${OSTREL_FUZZ_RUNS:-}" ]; then settings+=" OSTREL_FUZZ_RUNS=$OSTREL_FUZZ_RUNS"; fi
if [ -n "${OSTREL_FUZZ_SECONDS:-}" ]; then settings+=" OSTREL_FUZZ_SECONDS=$OSTREL_FUZZ_SECONDS"; fi
echo "rerun the search:     $settings bash scripts/fuzz.sh $target"
exit 1
