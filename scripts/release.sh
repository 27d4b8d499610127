#!/usr/bin/env bash
# Makes every file of a release from the commit checked out (HEAD), into build/release/:
#   ostrel-zorozir-<version>.tar.gz                      the source (git archive of the commit)
#   ostrel-zorozir_<version>_amd64.deb                   the Debian package
#   ostrel-zorozir-<version>-linux-x86_64.tar.gz         any Linux distribution (install.sh inside)
#   ostrel-zorozir-<version>-windows-x64.zip             Windows: the files to copy by hand
#   ostrel-zorozir-<version>-windows-x64-setup.exe       Windows: the installer
#   SHA256SUMS                                           the checksums of all of them
#   scripts/release.sh [OUT_DIR]
# It builds from the source tarball unpacked afresh into build/release-work (kept for a look
# afterwards), so that nothing of this working tree but the commit goes in: uncommitted changes
# are left out. The same
# commit gives the same bytes wherever and whenever it is built: every time in the files is the
# commit's (SOURCE_DATE_EPOCH), archives are sorted and owned by root, and no path of the build
# machine goes into a binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out_dir="$(realpath -m "${1:-$root/build/release}")"
work="$root/build/release-work"

stage() { echo "== $1 ($(date +%H:%M:%S))"; }
fail() {
  echo "release: $*" >&2
  exit 1
}

commit="$(git -C "$root" rev-parse --verify HEAD)" || fail "$root is not a git checkout"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "release: the working tree has uncommitted changes; the release is made from $commit without them" >&2
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct "$commit")"
version="$(git -C "$root" show "$commit:CMakeLists.txt" |
  sed -n 's/^project(OstrelZorozir VERSION \([0-9.]*\) .*/\1/p')"
[ -n "$version" ] || fail "no project version in the commit's CMakeLists.txt"

bash "$root/scripts/setup.sh" windows

rm -rf "$out_dir" "$work"
mkdir -p "$out_dir" "$work"

stage "source tarball of $commit"
source_name="ostrel-zorozir-$version"
git -C "$root" archive --format=tar --prefix="$source_name/" "$commit" | gzip -9n >"$out_dir/$source_name.tar.gz"
tar -xzf "$out_dir/$source_name.tar.gz" -C "$work"
source="$work/$source_name"

stage "Linux build"
bash "$source/scripts/build.sh" "$source/build" -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCHMARKS=OFF \
  -- OstrelZorozir_VST3 OstrelZorozir_LV2 OstrelZorozir_Standalone ostrel_render

stage "Debian package"
(cd "$source/build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
cp "$work/deb/ostrel-zorozir_${version}_"*.deb "$out_dir/"

stage "Linux tarball"
bash "$source/scripts/pack-linux.sh" "$source/build" "$out_dir" >/dev/null

stage "Windows build"
bash "$source/scripts/build-windows.sh" "$source/build-windows"
stage "Windows packages"
bash "$source/scripts/package-windows.sh" "$source/build-windows" | while IFS= read -r package; do
  cp "$package" "$out_dir/"
done

stage "checksums"
(cd "$out_dir" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum >SHA256SUMS)
cat "$out_dir/SHA256SUMS"
