#!/usr/bin/env bash
# `cmake --install --strip` of the built tree into DESTDIR with the prefix /usr, as the Debian package
# lays it out: exactly the expected files, each where a desktop, a host or man looks, and each
# accepted by the tool that reads it. The installed tree stays for the tests that load the
# installed bundles and for the package test (the CTest fixture installed_tree).
#   install_tree_test.sh BUILD_DIR DESTDIR
set -euo pipefail
# (Outputs are read whole before grep looks at them: `grep -q` in a pipe would end it early and
# fail the pipe under pipefail.)
build_dir="$1"
destdir="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf -- "$destdir"
DESTDIR="$destdir" cmake --install "$build_dir" --prefix /usr --strip >/dev/null
usr="$destdir/usr"

expected="$(cat <<'LIST'
bin/ostrel-render 755
bin/ostrel-zorozir 755
lib/lv2/Ostrel Zorozir.lv2/manifest.ttl 644
lib/lv2/Ostrel Zorozir.lv2/ostrel-zorozir.so 644
lib/lv2/Ostrel Zorozir.lv2/presets.ttl 644
lib/lv2/Ostrel Zorozir.lv2/ui.ttl 644
lib/lv2/Ostrel Zorozir.lv2/zorozir.ttl 644
lib/vst3/Ostrel Zorozir.vst3/Contents/x86_64-linux/Ostrel Zorozir.so 644
share/applications/ostrel-zorozir.desktop 644
share/doc/ostrel-zorozir/CHANGELOG.md 644
share/doc/ostrel-zorozir/LICENSE 644
share/doc/ostrel-zorozir/README.md 644
share/doc/ostrel-zorozir/changelog.gz 644
share/doc/ostrel-zorozir/copyright 644
share/doc/ostrel-zorozir/editor.png 644
share/doc/ostrel-zorozir/guide.md 644
share/doc/ostrel-zorozir/render-picture.png 644
share/icons/hicolor/128x128/apps/ostrel-zorozir.png 644
share/icons/hicolor/16x16/apps/ostrel-zorozir.png 644
share/icons/hicolor/22x22/apps/ostrel-zorozir.png 644
share/icons/hicolor/24x24/apps/ostrel-zorozir.png 644
share/icons/hicolor/256x256/apps/ostrel-zorozir.png 644
share/icons/hicolor/32x32/apps/ostrel-zorozir.png 644
share/icons/hicolor/48x48/apps/ostrel-zorozir.png 644
share/icons/hicolor/512x512/apps/ostrel-zorozir.png 644
share/icons/hicolor/64x64/apps/ostrel-zorozir.png 644
share/man/man1/ostrel-render.1.gz 644
share/man/man1/ostrel-zorozir.1.gz 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Bass and 808.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Drum bus.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Gentle safety clip.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Hard clip.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Master.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Tube asymmetry.vstpreset 644
share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Warm saturation.vstpreset 644
LIST
)"
installed="$(cd "$destdir" && find . ! -type d -printf '%P %m\n' | LC_ALL=C sort)"
if [ "$installed" != "$(sed 's|^|usr/|' <<<"$expected" | LC_ALL=C sort)" ]; then
  diff <(sed 's|^|usr/|' <<<"$expected" | LC_ALL=C sort) <(echo "$installed") >&2 || true
  fail "the installed files differ from the expected ones (< expected, > installed)"
fi

desktop-file-validate "$usr/share/applications/ostrel-zorozir.desktop"

# Each icon is a PNG of the size its folder names.
for icon in "$usr"/share/icons/hicolor/*/apps/ostrel-zorozir.png; do
  size="$(basename "$(dirname "$(dirname "$icon")")")"
  grep -q "^PNG image data, ${size/x/ x }," <<<"$(file -b "$icon")" || fail "$icon is not a $size PNG"
done

# The manual pages format without a warning, and man shows them.
for page in "$usr"/share/man/man1/*.1.gz; do
  warnings="$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)"
  [ -z "$warnings" ] || fail "groff warns about $(basename "$page"): $warnings"
  shown="$(MANWIDTH=80 man -l "$page" 2>/dev/null)" || fail "man -l cannot show $(basename "$page")"
  grep -q "^NAME" <<<"$shown" || fail "man -l shows no NAME section in $(basename "$page")"
done

# An LV2 host finds the plug-in by scanning the installed folder.
uri="https://ostrel-audio.example/plugins/zorozir"
grep -qx "$uri" <<<"$(LV2_PATH="$usr/lib/lv2" lv2ls)" || fail "lv2ls does not list $uri under $usr/lib/lv2"
lv2info="$(LV2_PATH="$usr/lib/lv2" lv2info "$uri")"
grep -q "Name: *Ostrel Zorozir" <<<"$lv2info" || fail "lv2info cannot describe $uri"
grep -q "Drum bus" <<<"$lv2info" || fail "lv2info lists no factory presets for $uri"
bash "$(dirname "$0")/../lv2/validate_bundle.sh" "$usr/lib/lv2/Ostrel Zorozir.lv2" || fail "lv2_validate finds errors in the installed bundle"

# The installed render tool works from its installed place.
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
(cd "$scratch" && "$usr/bin/ostrel-render" >/dev/null) || fail "the installed ostrel-render failed on the demo"
[ -s "$scratch/ostrel-zorozir-demo.wav" ] || fail "the installed ostrel-render wrote no demo file"
echo "cmake --install: $(wc -l <<<"$installed") files as expected, all accepted by their readers"
