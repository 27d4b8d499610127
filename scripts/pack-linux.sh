#!/usr/bin/env bash
# Makes the generic Linux tarball from a finished build (scripts/build.sh), without building:
#   OUT_DIR/ostrel-zorozir-<version>-linux-<machine>.tar.gz     (default OUT_DIR: BUILD_DIR/packages)
#   scripts/pack-linux.sh BUILD_DIR [OUT_DIR]
# It holds the install tree (bin, lib/vst3, lib/lv2, share: the programs, both bundles, presets,
# manual pages, menu entry, icons and documents, stripped) and install.sh, which installs it for
# one user or the whole system and uninstalls it. Its programs load only the libraries every
# desktop distribution has (cmake/LinuxStaticLibraries.cmake). Prints the tarball's path.
# Every entry's time is SOURCE_DATE_EPOCH (default: the last commit's), entries are sorted and
# owned by root, and gzip writes no name or time: the same build gives the same bytes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:?usage: scripts/pack-linux.sh BUILD_DIR [OUT_DIR]}")"
out_dir="$(realpath -m "${2:-$build_dir/packages}")"

fail() {
  echo "pack-linux: $*" >&2
  exit 1
}

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)"
[ -n "$version" ] || fail "no CMAKE_PROJECT_VERSION in $build_dir/CMakeCache.txt: is it a build folder?"
[ -f "$build_dir/packaging/install.sh" ] || fail "$build_dir has no packaging/install.sh: configure it again"
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}"

name="ostrel-zorozir-$version-linux-$(uname -m)"
tarball="$out_dir/$name.tar.gz"
stage="$(mktemp -d)"
trap 'rm -rf -- "$stage"' EXIT
top="$stage/$name"

env -u DESTDIR cmake --install "$build_dir" --prefix "$top" --strip >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log" >&2; fail "cmake --install failed"; }
for built in "bin/ostrel-render" "bin/ostrel-zorozir" "lib/vst3/Ostrel Zorozir.vst3" "lib/lv2/Ostrel Zorozir.lv2"; do
  [ -e "$top/$built" ] || fail "$built is missing: build it first (scripts/build.sh $build_dir)"
done
install -m 755 "$build_dir/packaging/install.sh" "$top/install.sh"
install -m 644 "$root/README.md" "$root/CHANGELOG.md" "$root/LICENSE" "$top/"

# Modes as a user expects whatever this machine's umask, and one time for every entry.
find "$top" -type d -exec chmod 755 {} +
find "$top" -type f -exec chmod go-w,a+r {} +
find "$top" -exec touch -h -d "@$epoch" {} +

mkdir -p "$out_dir"
rm -f "$tarball"
tar -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  -cf - "$name" | gzip -9n >"$tarball.part"
mv -f "$tarball.part" "$tarball"
echo "$tarball"
