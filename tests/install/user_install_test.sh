#!/usr/bin/env bash
# scripts/install.sh in a temporary HOME that already holds another plug-in and another program:
# install, an older install's leftovers replaced, a foreign file in the way refused, uninstall;
# the HOME ends exactly as it began.
#   user_install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"

scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
home="$scratch/home"
mkdir -p "$home/.vst3/Other.vst3/Contents" "$home/.local/bin"
echo other >"$home/.vst3/Other.vst3/Contents/other.so"
echo other >"$home/.local/bin/other-tool"

fail() { echo "FAIL: $*" >&2; exit 1; }
snapshot() { (cd "$home" && find . -printf '%M %s %p\n' | sort); }
run_install() { HOME="$home" PATH="/usr/bin:/bin" bash "$source_dir/scripts/install.sh" --no-build --build-dir "$build_dir" "$@"; }
record="$home/.local/share/ostrel-zorozir/installed-files"
lv2_bundle="$home/.lv2/Ostrel Zorozir.lv2"

before="$(snapshot)"

output="$(run_install)"
for installed in ".vst3/Ostrel Zorozir.vst3/Contents/x86_64-linux/Ostrel Zorozir.so" \
  ".lv2/Ostrel Zorozir.lv2/manifest.ttl" ".local/bin/ostrel-zorozir" ".local/bin/ostrel-render" \
  ".local/share/applications/ostrel-zorozir.desktop" ".local/share/icons/hicolor/48x48/apps/ostrel-zorozir.png" \
  ".local/share/man/man1/ostrel-render.1.gz" ".local/share/doc/ostrel-zorozir/guide.md" \
  ".vst3/presets/Ostrel Audio/Ostrel Zorozir/Master.vstpreset"; do
  [ -f "$home/$installed" ] || fail "install did not put $installed in place"
done
[ -x "$home/.local/bin/ostrel-render" ] || fail "ostrel-render is not executable"
grep -qx "Exec=$home/.local/bin/ostrel-zorozir" "$home/.local/share/applications/ostrel-zorozir.desktop" ||
  fail "the menu entry does not start the installed program by its path"
desktop-file-validate "$home/.local/share/applications/ostrel-zorozir.desktop"
grep -q "not on your PATH" <<<"$output" || fail "the report does not say that ~/.local/bin is not on the PATH"
# No LV2_PATH: an LV2 host looks in ~/.lv2 of its own accord.
grep -qx "https://ostrel-audio.example/plugins/zorozir" <<<"$(env -u LV2_PATH HOME="$home" lv2ls)" ||
  fail "lv2ls does not find the LV2 bundle in ~/.lv2"

# An older version's file, as its install recorded it; installing again must take it away.
echo stale >"$lv2_bundle/old-presets.ttl"
echo "f $lv2_bundle/old-presets.ttl" >>"$record"
output="$(HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" bash "$source_dir/scripts/install.sh" --no-build \
  --build-dir "$build_dir")"
[ ! -e "$lv2_bundle/old-presets.ttl" ] || fail "installing again left the older install's file in the bundle"
grep -q "^Replaced the earlier install" <<<"$output" || fail "installing again did not say it replaced the install"
grep -q "is on your PATH" <<<"$output" || fail "the report does not say that ~/.local/bin is on the PATH"

# A file that this script did not install, in the bundle: nothing is changed.
echo foreign >"$lv2_bundle/foreign.ttl"
installed="$(snapshot)"
if run_install >/dev/null 2>"$scratch/refusal"; then fail "installing over a foreign file in the bundle succeeded"; fi
grep -q "foreign.ttl" "$scratch/refusal" || fail "the refusal does not name the foreign file"
[ "$(snapshot)" = "$installed" ] || fail "a refused install changed the HOME"
rm "$lv2_bundle/foreign.ttl"

run_install --uninstall >/dev/null
after="$(snapshot)"
if [ "$after" != "$before" ]; then
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "the HOME after --uninstall differs from the HOME before the install"
fi
grep -q "Nothing to remove" <<<"$(run_install --uninstall)" ||
  fail "a second --uninstall did not say there was nothing to remove"
echo "user install: install, reinstall over an older install, refusal, uninstall: HOME as it began"
