#!/usr/bin/env bash
# Makes the README's picture of the editor at work: builds ostrel-screenshot if needed, which runs
# the demo signal through the clipper with the editor open at full size and writes what the editor
# paints to docs/editor.png.
#   tools/screenshot.sh [output.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/docs/editor.png}"
tool="$root/build/tools/ostrel-screenshot"
[ -x "$tool" ] || bash "$root/scripts/build.sh" "$root/build" -- ostrel_screenshot

mkdir -p "$(dirname "$output")"
"$tool" "$output"
