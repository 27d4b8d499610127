#!/usr/bin/env bash
# The plug-in in Debian's jalv, with a JACK server on the dummy driver: a factory preset chosen
# from jalv's presets sets the control ports, and jalv.gtk3 (GTK, the X11 UI embedded through
# suil) shows the editor in its window on the X server the test command gives, and keeps running.
# Usage: jalv_test.sh LV2_FOLDER URI [SCREENSHOT.png]
set -uo pipefail
folder=$(realpath "$1") uri=$2 screenshot=${3:-}
work=$(mktemp -d)
export JACK_DEFAULT_SERVER="ostrel-lv2-test-$$" JACK_NO_AUDIO_RESERVATION=1 HOME=$work LV2_PATH=$folder
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "jalv_test: $*" >&2; cat "$work"/*.log >&2; exit 1; }

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
# Until the server answers, however busy the machine.
timeout 60 jack_wait --wait >"$work/jack-wait.log" 2>&1 || fail "the JACK server did not start"

# jalv's console reads commands: the list of presets (which loads them, as its menu does), then
# one of them, "Drum bus": -3 dB threshold, +3.5 dB gain.
{ sleep 1; echo presets; sleep 1; echo "preset $uri#preset-drum-bus"; sleep 1; echo controls; sleep 1; } |
  timeout 20 jalv "$uri" >"$work/jalv-console.log" 2>&1
grep -q "(Drum bus)" "$work/jalv-console.log" || fail "jalv lists no Drum bus preset"
grep -q "threshold = -3.000000" "$work/jalv-console.log" || fail "jalv did not apply the Drum bus preset"
grep -q "gain = 3.500000" "$work/jalv-console.log" || fail "jalv did not apply the Drum bus preset's gain"

jalv.gtk3 "$uri" >"$work/jalv-gtk.log" 2>&1 &
jalv=$!
pids+=($jalv)

# The editor is a JUCE window inside jalv's, named after the product.
for _ in $(seq 1 30); do
  sleep 1
  kill -0 "$jalv" 2>/dev/null || fail "jalv.gtk3 exited"
  xwininfo -root -tree 2>/dev/null | grep -q "Ostrel Zorozir" && break
done
sleep 3
kill -0 "$jalv" 2>/dev/null || fail "jalv.gtk3 exited after showing the UI"
xwininfo -root -tree >"$work/tree.log" 2>&1
grep -q "Ostrel Zorozir" "$work/tree.log" || fail "no window of the editor"
[ -z "$screenshot" ] || import -window root "$screenshot"
exit 0
