#!/usr/bin/env bash
# The release's version, read from every place it appears, is the project's (CMakeLists.txt):
#   linux:   CHANGELOG.md's newest release, the Debian changelog, the LV2 bundle's minor and micro
#            version (LV2's release numbering: even, minor not 0), both programs' --version, the
#            manual pages, the Debian package's name and Version field, the Linux tarball's name,
#            its installer and its programs' --version;
#   windows: the VST3's, the Standalone's and the render tool's version resources, the render
#            tool's --version (under Wine), the zip's and the installer's names and the installer's
#            own version resource.
# (A host's reading of the VST3's version is checked where the bundles are loaded: Vst3IdentityTest
# and InstalledBundlesTest. The installed Windows programs' --version and the Add/Remove Programs
# entry are checked by windows_installer_test.sh.)
#   release_versions_test.sh linux SOURCE_DIR BUILD_DIR          makes the packages it reads
#   release_versions_test.sh windows SOURCE_DIR BUILD_DIR        reads BUILD_DIR/packages
set -euo pipefail
platform="$1"
source_dir="$2"
build_dir="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
[[ "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || fail "the project version '$version' is not MAJOR.MINOR.MICRO"
minor="${BASH_REMATCH[2]}"
micro="${BASH_REMATCH[3]}"
found=()
expect() { # WHERE VALUE
  [ "$2" = "$version" ] || fail "$1 says '$2', the project $version"
  found+=("$1")
}

if [ "$platform" = linux ]; then
  expect "CHANGELOG.md's newest release" \
    "$(sed -n 's/^## \[\([0-9.]*\)\] - [0-9-]*$/\1/p' "$source_dir/CHANGELOG.md" | head -n 1)"
  expect "packaging/changelog" "$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)"

  # LV2 has no major version; odd minor or micro numbers, or minor 0, mark a development build.
  plugin_ttl="$build_dir/lv2/Ostrel Zorozir.lv2/zorozir.ttl"
  lv2_minor="$(sed -n 's/^\s*lv2:minorVersion \([0-9]*\) ;$/\1/p' "$plugin_ttl")"
  lv2_micro="$(sed -n 's/^\s*lv2:microVersion \([0-9]*\) ;$/\1/p' "$plugin_ttl")"
  expect "the LV2 bundle" "${version%%.*}.$lv2_minor.$lv2_micro"
  if [ $((minor % 2)) -ne 0 ] || [ $((micro % 2)) -ne 0 ] || [ "$minor" -eq 0 ]; then
    fail "$version is numbered as a development build by LV2's rules (even minor and micro, minor not 0)"
  fi

  version_of_program() { "$1" --version | sed -n '1s/^[a-z-]* (Ostrel Zorozir) //p'; }
  expect "ostrel-render --version" "$(version_of_program "$build_dir/bin/ostrel-render")"
  expect "ostrel-zorozir --version" \
    "$(version_of_program "$build_dir/OstrelZorozir_artefacts/Release/Standalone/Ostrel Zorozir")"
  for page in "$build_dir"/packaging/*.1; do
    expect "$(basename "$page")" "$(sed -n 's/^\.TH .* "Ostrel Zorozir \([^"]*\)" .*/\1/p' "$page")"
  done

  cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/deb" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
  deb="$(find "$scratch/deb" -maxdepth 1 -name '*.deb')"
  expect "the Debian package's name" "$(basename "$deb" | sed -n 's/^ostrel-zorozir_\([^_]*\)_[a-z0-9]*\.deb$/\1/p')"
  expect "the Debian package's Version" "$(dpkg-deb --field "$deb" Version)"

  tarball="$(bash "$source_dir/scripts/pack-linux.sh" "$build_dir" "$scratch/tarball")"
  expect "the Linux tarball's name" "$(basename "$tarball" | sed -n 's/^ostrel-zorozir-\(.*\)-linux-[a-z0-9_]*\.tar\.gz$/\1/p')"
  tar -xzf "$tarball" -C "$scratch/tarball"
  tree="$(find "$scratch/tarball" -mindepth 1 -maxdepth 1 -type d)"
  expect "the tarball's install.sh" "$(sed -n 's/^version="\(.*\)"$/\1/p' "$tree/install.sh")"
  expect "the tarball's ostrel-render --version" "$(version_of_program "$tree/bin/ostrel-render")"
  expect "the tarball's ostrel-zorozir --version" "$(version_of_program "$tree/bin/ostrel-zorozir")"
elif [ "$platform" = windows ]; then
  # A version resource's strings are UTF-16: "FileVersion" then its value, "ProductVersion" too.
  resource_versions() {
    strings -el "$1" | awk '/^(FileVersion|ProductVersion)$/ { getline value; print $0 " " value }'
  }
  artefacts="$build_dir/OstrelZorozir_artefacts/Release"
  render_tool="$build_dir/bin/ostrel-render.exe"
  for binary in "$artefacts/VST3/Ostrel Zorozir.vst3/Contents/x86_64-win/Ostrel Zorozir.vst3" \
    "$artefacts/Standalone/Ostrel Zorozir.exe" "$render_tool" \
    "$build_dir/packages/ostrel-zorozir-$version-windows-x64-setup.exe"; do
    [ -f "$binary" ] || fail "no $binary (the Windows packages test makes the packages)"
    readings="$(resource_versions "$binary")"
    [ "$(wc -l <<<"$readings")" -ge 2 ] || fail "$(basename "$binary") has no FileVersion and ProductVersion: $readings"
    while read -r key value; do
      expect "$(basename "$binary")'s $key" "$value"
    done <<<"$readings"
  done
  expect "ostrel-render.exe --version" \
    "$(wine "$render_tool" --version | tr -d '\r' | sed -n '1s/^ostrel-render (Ostrel Zorozir) //p')"
  for package in "$build_dir"/packages/ostrel-zorozir-*-windows-x64.zip "$build_dir"/packages/ostrel-zorozir-*-windows-x64-setup.exe; do
    expect "$(basename "$package")" "$(basename "$package" | sed -n 's/^ostrel-zorozir-\(.*\)-windows-x64\(-setup\.exe\|\.zip\)$/\1/p')"
  done
else
  fail "usage: $0 linux|windows SOURCE_DIR BUILD_DIR"
fi
echo "version $version in ${#found[@]} places: $(printf '%s; ' "${found[@]}")"
