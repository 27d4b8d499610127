#!/usr/bin/env bash
# Starts the Standalone app in a virtual X screen, drags the editor's resize corner out to full
# size like a user would, and saves a screenshot of the real window to docs/editor.png.
#   tools/screenshot.sh [output.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/docs/editor.png}"
app="$root/build/OstrelZorozir_artefacts/Release/Standalone/Ostrel Zorozir"
[ -x "$app" ] || bash "$root/scripts/build.sh" "$root/build" -- OstrelZorozir_Standalone

work="$(mktemp -d)"
trap 'kill $app_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 2200x1400x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
sleep 1

HOME="$work" "$app" >/dev/null 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 60); do
  window="$(xdotool search --name '^Ostrel Zorozir$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || { echo "screenshot: the app's window did not appear" >&2; exit 1; }

xdotool windowmove "$window" 20 20
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"

# The resize corner is the editor's bottom-right 20 x 20 pixels.
xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT - 6)) mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((X + WIDTH - 6 + step * 120)) $((Y + HEIGHT - 6 + step * 70))
  sleep 0.1
done
xdotool mouseup 1
xdotool mousemove 5 5
sleep 1
xdotool windowmove "$window" 20 20
sleep 2

mkdir -p "$(dirname "$output")"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "screenshot: $output ($(identify -format '%wx%h' "$output"))"
