#!/usr/bin/env bash
# Cross-builds the unit tests for 64-bit Windows (scripts/build-windows.sh --tests) and runs them
# under Wine through CTest, in the build tree's own Wine prefix, on a virtual X server (the editor's
# tests put windows on screen).
#   scripts/test-windows.sh [BUILD_DIR] [CTEST_ARGS...]        (default build-windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$root/build-windows}")"
shift || true

bash "$root/scripts/build-windows.sh" --tests "$build_dir"

echo "== tests under Wine ($(date +%H:%M:%S))"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" \
  --timeout 600 "$@"
