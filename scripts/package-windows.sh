#!/usr/bin/env bash
# Makes the Windows packages from a finished Windows build (scripts/build-windows.sh), without
# building anything:
#   BUILD_DIR/packages/ostrel-zorozir-<version>-windows-x64.zip        the files to copy by hand
#   BUILD_DIR/packages/ostrel-zorozir-<version>-windows-x64-setup.exe  the installer (packaging/windows)
#   scripts/package-windows.sh [BUILD_DIR]        (default build-windows)
# Prints the two packages' paths on standard output. The binaries are stripped copies; the text
# files get Windows line endings (Notepad before Windows 10 1809 shows Unix ones as one line). Every
# file's time is SOURCE_DATE_EPOCH (default: the last commit's), so the same build gives the same zip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$root/build-windows}")"

fail() {
  echo "package-windows: $*" >&2
  exit 1
}

artefacts="$build_dir/OstrelZorozir_artefacts/Release"
bundle="$artefacts/VST3/Ostrel Zorozir.vst3"
program="$artefacts/Standalone/Ostrel Zorozir.exe"
render_tool="$build_dir/bin/ostrel-render.exe"
# Configuring makes the bundle's folders: the build makes the files.
for built in "$bundle/Contents/x86_64-win/Ostrel Zorozir.vst3" "$program" "$render_tool"; do
  [ -f "$built" ] || fail "$built is missing: build it first with scripts/build-windows.sh $build_dir"
done
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)"
[ -n "$version" ] || fail "no CMAKE_PROJECT_VERSION in $build_dir/CMakeCache.txt: is it a build tree of scripts/build-windows.sh?"

bash "$root/scripts/setup.sh" windows

name="ostrel-zorozir-$version-windows-x64"
packages="$build_dir/packages"
stage="$packages/$name"
zip_file="$packages/$name.zip"
installer="$packages/$name-setup.exe"
rm -rf "$stage" "$zip_file" "$installer"
mkdir -p "$stage/VST3" "$stage/docs"

# The time every packaged file carries; strip also writes it into the binaries' headers.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}"
epoch="$SOURCE_DATE_EPOCH"
cp -R "$bundle" "$stage/VST3/"
while IFS= read -r -d '' binary; do
  x86_64-w64-mingw32-strip "$binary"
done < <(find "$stage/VST3" -type f -name '*.vst3' -print0)
x86_64-w64-mingw32-strip -o "$stage/Ostrel Zorozir.exe" "$program"
x86_64-w64-mingw32-strip -o "$stage/ostrel-render.exe" "$render_tool"

with_crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
with_crlf "$root/LICENSE" "$stage/LICENSE.txt"
with_crlf "$root/README.md" "$stage/README.md"
with_crlf "$root/CHANGELOG.md" "$stage/CHANGELOG.txt"
with_crlf "$root/docs/guide.md" "$stage/docs/guide.md"
cp "$root"/docs/*.png "$stage/docs/"

find "$stage" -exec touch -h -d "@$epoch" {} +

(cd "$packages" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -q -9 -@ "$zip_file")

# The installer's list of the bundle's files, so that the uninstaller removes those and no others.
# Folders outermost first to install, innermost first to remove (each only when empty).
windows_path() { local path="${1//\//\\}"; echo "\${BUNDLE_TARGET}${path:+\\$path}"; }
bundle_files="$packages/bundle-files.nsh"
(
  cd "$stage/VST3/Ostrel Zorozir.vst3"
  echo '!macro InstallBundleFiles BUNDLE_SOURCE BUNDLE_TARGET'
  find . -type d -printf '%P\n' | LC_ALL=C sort | while IFS= read -r folder; do
    echo "  SetOutPath \"$(windows_path "$folder")\""
    find "./$folder" -mindepth 1 -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | while IFS= read -r file; do
      echo "  File \"\${BUNDLE_SOURCE}/${folder:+$folder/}$file\""
    done
  done
  echo '!macroend'
  echo '!macro RemoveBundleFiles BUNDLE_TARGET'
  find . -type f -printf '%P\n' | LC_ALL=C sort | while IFS= read -r file; do
    echo "  Delete \"$(windows_path "$file")\""
  done
  find . -type d -printf '%P\n' | LC_ALL=C sort -r | while IFS= read -r folder; do
    echo "  RMDir \"$(windows_path "$folder")\""
  done
  echo '!macroend'
) >"$bundle_files"

installed_bytes="$(find "$stage/Ostrel Zorozir.exe" "$stage/ostrel-render.exe" "$stage/LICENSE.txt" "$stage/CHANGELOG.txt" "$stage/VST3" -type f -printf '%s\n' |
  awk '{ total += $1 } END { print total }')"
log="$packages/makensis.log"
if ! makensis -NOCD -V3 -DVERSION="$version" -DSTAGE="$stage" \
  -DBUNDLE_FILES="$bundle_files" -DESTIMATED_SIZE_KB=$(((installed_bytes + 1023) / 1024)) \
  -DOUTFILE="$installer" "$root/packaging/windows/installer.nsi" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  fail "makensis failed (log: $log)"
fi
touch -d "@$epoch" "$zip_file" "$installer"

echo "$zip_file"
echo "$installer"
