#!/usr/bin/env bash
# processBlock's time per block, the Windows build under Wine against the Linux build on this
# machine: each build's bench/block_timer in alternating rounds (Linux first in one, Windows first
# in the next), then per case the median of each side's figures and Windows / Linux. Instructions
# run natively under Wine (it stands in for Windows' libraries, not for the processor), and each
# program times its blocks itself, so Wine's start-up is not counted.
#   bench/windows_against_linux.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR] [ROUNDS]
# Defaults: build, build-windows, 9 rounds. Build the two first: scripts/build.sh build, and
# scripts/build-windows.sh --tests (or scripts/test-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_build="$(realpath -m "${1:-$root/build}")"
windows_build="$(realpath -m "${2:-$root/build-windows}")"
rounds="${3:-9}"
target=1.10

linux_timer="$linux_build/bench/block_timer"
windows_timer="$windows_build/bench/block_timer.exe"
for timer in "$linux_timer" "$windows_timer"; do
  if [ ! -f "$timer" ]; then
    echo "windows_against_linux: $timer is missing (scripts/build.sh, scripts/build-windows.sh --tests)" >&2
    exit 1
  fi
done

results="$(mktemp -d)"
export WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all
# One Wine server for the whole run, started before the first round so that no round pays for it;
# the prefix is made here if the tests have not made it yet.
wineserver --persistent </dev/null >/dev/null 2>&1
trap 'wineserver --kill >/dev/null 2>&1 || true; rm -rf "$results"' EXIT
WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot --init </dev/null >/dev/null 2>&1

run_linux() { "$linux_timer" | sed 's/^/linux /' >>"$results/figures"; }
run_windows() { wine "$windows_timer" </dev/null | tr -d '\r' | sed 's/^/windows /' >>"$results/figures"; }

echo "$rounds rounds, alternating which side runs first"
for ((round = 0; round < rounds; ++round)); do
  if ((round % 2 == 0)); then
    run_linux
    run_windows
  else
    run_windows
    run_linux
  fi
done

# Lines are "side case nanoseconds"; sorted by side, case and figure, each group's middle is its median.
sort -k1,1 -k2,2 -k3,3g "$results/figures" | awk -v target="$target" '
  { count[$1, $2]++; figure[$1, $2, count[$1, $2]] = $3; if (!seen[$2]++) order[++cases] = $2 }
  function median(side, name, n) {
    n = count[side, name]
    return n % 2 ? figure[side, name, (n + 1) / 2] : (figure[side, name, n / 2] + figure[side, name, n / 2 + 1]) / 2
  }
  END {
    printf "%-34s %14s %14s %16s\n", "case (medians)", "Linux us/block", "Windows us/block", "Windows / Linux"
    for (i = 1; i <= cases; ++i) {
      name = order[i]
      linux = median("linux", name); windows = median("windows", name)
      ratio = windows / linux
      printf "%-34s %14.2f %16.2f %16.3f  (target <= %.2f: %s)\n", name, linux / 1000, windows / 1000, ratio,
        target, ratio <= target ? "met" : "MISSED"
    }
  }'
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
