#!/usr/bin/env bash
# The Windows Standalone app started under Wine on the test command's X server: its window opens,
# the editor in it draws the panel as the Linux build does, and the app closes when asked.
#   standalone_under_wine_test.sh APP.exe REFERENCE.png WINEPREFIX
# Wine draws an OpenGL child window offscreen, so the editor's pixels are read from that child
# window (the one of the editor's shape), not from the screen. The panel's header, which holds no
# meter, is compared with the same strip of REFERENCE, an image of the editor at its full size.
set -euo pipefail
app="$1"
reference="$2"
export WINEPREFIX="$3" WINEDEBUG=-all
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

app_name="$(basename "$app")"
close_app() {
  wine taskkill /IM "$app_name" >/dev/null 2>&1 || true
}
# However the test ends, the app does not outlive it.
end_app() {
  if kill -0 "$app_pid" 2>/dev/null; then
    wine taskkill /F /IM "$app_name" >/dev/null 2>&1 || true
    kill -9 "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# A first start: no settings (and so no editor size) kept from an earlier run in this prefix.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/"${app_name%.exe}"
wine "$app" >"$work/app.log" 2>&1 &
app_pid=$!
trap end_app EXIT

# The editor's GL child window: no name, at its parent's origin, with the panel's 1100:576 shape.
# xwininfo fails when a window goes away while it walks the tree: the next look counts.
window_tree() {
  xwininfo -root -tree 2>/dev/null || true
}

editor_window() {
  window_tree | awk '
    /\(has no name\): \(\)/ && match($0, / [0-9]+x[0-9]+\+0\+0 /) {
      split(substr($0, RSTART + 1, RLENGTH - 2), size, /[x+]/)
      if (found == "" && size[1] >= 275 && (size[1] * 576 - size[2] * 1100) ^ 2 <= (1100 * 2) ^ 2) found = $1
    }
    END { print found }'
}

# The header strip of the editor scaled to full size, against the same strip of the reference,
# whose image of the panel starts one pixel in.
header_difference() {
  convert "$1" -resize '1100x576!' -crop 1090x70+0+0 +repage "$work/header.png"
  convert "$reference" -crop 1090x70+1+1 +repage "$work/reference-header.png"
  # compare exits 1 when the images differ at all: its figure is what counts.
  { compare -metric RMSE "$work/header.png" "$work/reference-header.png" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}

difference=""
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log" >&2; fail "the app ended before its window showed the editor"; }
  window="$(editor_window)"
  if [ -n "$window" ] && import -window "$window" "$work/editor.png" 2>/dev/null; then
    difference="$(header_difference "$work/editor.png")"
    # The first frames may still be black: the strip must match, not merely exist.
    if awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.03) }'; then
      break
    fi
  fi
  sleep 0.5
done
window_tree >"$work/windows.txt"
if ! grep -q '"Ostrel Zorozir"' "$work/windows.txt" || [ -z "$window" ]; then
  echo "The X server's windows:" >&2
  grep -v '1x1+' "$work/windows.txt" >&2 || true
  echo "The app's output:" >&2
  tail -n 20 "$work/app.log" >&2
  fail "no top-level window named Ostrel Zorozir holding a window of the editor's shape within 120 s"
fi
awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.03) }' ||
  { cp "$work/editor.png" "${TMPDIR:-/tmp}/standalone-under-wine.png"; fail "the editor's header differs from the reference by RMSE $difference (screenshot: ${TMPDIR:-/tmp}/standalone-under-wine.png)"; }
size="$(identify -format '%wx%h' "$work/editor.png")"
echo "editor window $window, $size, header RMSE $difference against the reference"

# Asked to close as a user would (WM_CLOSE), the app ends by itself.
close_app
deadline=$((SECONDS + 60))
while kill -0 "$app_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || { wine taskkill /F /IM "$app_name" >/dev/null 2>&1 || true; fail "the app did not end within 60 s of being asked to close"; }
  sleep 0.2
done
wait "$app_pid" || fail "the app ended with status $?"
echo "the app closed when asked"
