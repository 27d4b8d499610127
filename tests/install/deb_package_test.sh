#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes from the built tree: named after the changelog's
# version, holding the same files with the same modes as the `cmake --install` tree in DESTDIR
# (the CTest fixture installed_tree) and its lintian overrides, with Depends from dpkg-shlibdeps, in section sound, and
# without a lintian error; made twice, the same bytes. (gzip instead of xz keeps the test quick;
# the contents are the same.)
#   deb_package_test.sh SOURCE_DIR BUILD_DIR DESTDIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
destdir="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT

# cpack takes every time in the package from SOURCE_DATE_EPOCH.
export SOURCE_DATE_EPOCH=1700000000
make_package() {
  cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$1" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
}
make_package "$scratch"
version="$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)"
deb="$scratch/ostrel-zorozir_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") (the changelog's version); cpack made: $(ls "$scratch")"

make_package "$scratch/again"
cmp "$deb" "$scratch/again/$(basename "$deb")" || fail "two packages made from the same build differ"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), changelog $version"
[ "$(field Section)" = sound ] || fail "section $(field Section), not sound"
depends="$(field Depends)"
# libc6 and libstdc++6 come only from dpkg-shlibdeps; libxext6 is named for JUCE's dlopen. The
# rarer libraries are linked in (cmake/LinuxStaticLibraries.cmake), so the package needs none of them.
for dependency in "libc6 (>= " "libstdc++6 (>= " "libasound2 (>= " "libsndfile1 (>= " "libxext6"; do
  grep -qF "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

for rare in libebur128 libflac libvorbis libogg libjpeg; do
  ! grep -q "\b$rare" <<<"$depends" || fail "Depends names $rare, which is linked in: $depends"
done

dpkg-deb --extract "$deb" "$scratch/root"
listing() { (cd "$1" && find . ! -type d -printf '%P %m\n' | LC_ALL=C sort); }
# The package adds its lintian overrides (cmake/DebLintianOverrides.cmake) to the install tree.
expected="$( (listing "$destdir"; echo "usr/share/lintian/overrides/ostrel-zorozir 644") | LC_ALL=C sort)"
if [ "$(listing "$scratch/root")" != "$expected" ]; then
  diff <(echo "$expected") <(listing "$scratch/root") >&2 || true
  fail "the package's files differ from the cmake --install tree and its overrides (< expected, > package)"
fi

lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log" >&2
  fail "lintian reports errors"
}
grep -v "running with root privileges" "$scratch/lintian.log" || true
echo "package: $(basename "$deb"), $(listing "$scratch/root" | wc -l) files as installed, no lintian error"
