#!/usr/bin/env bash
# The generic Linux tarball (scripts/pack-linux.sh) made from the built tree:
# - packed twice, it is the same bytes (sorted, root-owned entries with the commit's time, gzip
#   without name or time), and no binary in it holds a path of this machine's checkout or build;
# - each binary needs only libraries every desktop distribution has (the list below), and the
#   README names the oldest glibc and GCC (for its libstdc++) that give what they ask for;
# - installed for every user under a scratch prefix and for a scratch user (HOME pointed at a
#   scratch folder), the programs run and an LV2 host finds the plug-in; --uninstall leaves both
#   as they were. The user install stays in HOME_DIR for the tests that load its bundles
#   (tarball_bundle_tests, through JUCE's hosting as a DAW loads them).
#   linux_tarball_test.sh SOURCE_DIR BUILD_DIR HOME_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
home_dir="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT

# glibc (with its libm, libpthread, libdl, librt and loader), libstdc++ with libgcc_s, X11's
# libraries, ALSA, FreeType with the libpng and zlib it needs itself, OpenGL, and libsndfile.
allowed_libraries='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libX[A-Za-z0-9]*\.so\.[0-9]+|libxcb[a-z0-9-]*\.so\.[0-9]+|libasound\.so\.2|libfreetype\.so\.6|libpng16\.so\.16|libz\.so\.1|libGL\.so\.1|libsndfile\.so\.1)$'

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
name="ostrel-zorozir-$version-linux-$(uname -m)"
export SOURCE_DATE_EPOCH=1700000000

# Packed twice, from the same build: the same bytes.
first="$(bash "$source_dir/scripts/pack-linux.sh" "$build_dir" "$scratch/first")" || fail "pack-linux.sh failed"
second="$(bash "$source_dir/scripts/pack-linux.sh" "$build_dir" "$scratch/second")" || fail "pack-linux.sh failed again"
[ "$(basename "$first")" = "$name.tar.gz" ] || fail "the tarball is named $(basename "$first"), not $name.tar.gz"
cmp "$first" "$second" || fail "two packings of the same build differ"

outside="$(tar -tzf "$first" | grep -v "^$name/" || true)"
[ -z "$outside" ] || fail "entries outside $name/: $outside"
# 1700000000 is 2023-11-14 22:13 UTC.
strays="$(TZ=UTC tar -tvzf "$first" --numeric-owner | awk '$2 != "0/0" || $4 " " $5 != "2023-11-14 22:13"')"
[ -z "$strays" ] || fail "entries not owned by 0/0 or not at SOURCE_DATE_EPOCH: $(head -n 3 <<<"$strays")"

mkdir "$scratch/unpacked"
tar -xzf "$first" -C "$scratch/unpacked"
tree="$scratch/unpacked/$name"
for entry in install.sh README.md CHANGELOG.md LICENSE bin/ostrel-render bin/ostrel-zorozir \
  "lib/vst3/Ostrel Zorozir.vst3/Contents/x86_64-linux/Ostrel Zorozir.so" "lib/lv2/Ostrel Zorozir.lv2/manifest.ttl" \
  share/man/man1/ostrel-render.1.gz "share/vst3/presets/Ostrel Audio/Ostrel Zorozir/Master.vstpreset"; do
  [ -e "$tree/$entry" ] || fail "the tarball lacks $entry"
done

# Each binary: its needed libraries against the list, no path of this machine inside, and the
# newest glibc symbol version it asks for.
binaries=()
while IFS= read -r -d '' file; do
  [[ "$(file -b "$file")" == ELF* ]] && binaries+=("$file")
done < <(find "$tree" -type f -print0)
[ ${#binaries[@]} -eq 4 ] || fail "expected 4 binaries (2 programs, 2 plug-ins), found ${#binaries[@]}"
newest_glibc=0.0
newest_glibcxx=3.4
for binary in "${binaries[@]}"; do
  shown="${binary#"$tree"/}"
  needed="$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  rare="$(grep -Ev "$allowed_libraries" <<<"$needed" || true)"
  [ -z "$rare" ] || fail "$shown needs libraries not every distribution has: $(tr '\n' ' ' <<<"$rare")"
  for path in "$source_dir" "$build_dir"; do
    ! grep -qaF "$path" "$binary" || fail "$shown holds the build machine's path $path"
  done
  glibc="$(objdump -T "$binary" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)"
  newest_glibc="$(printf '%s\n%s\n' "$newest_glibc" "$glibc" | sort -V | tail -n 1)"
  glibcxx="$(objdump -T "$binary" | grep -o 'GLIBCXX_[0-9.]*' | sed 's/GLIBCXX_//' | sort -V | tail -n 1)"
  newest_glibcxx="$(printf '%s\n%s\n' "$newest_glibcxx" "$glibcxx" | sort -V | tail -n 1)"
done
# libstdc++'s symbol versions by the GCC release that brought them.
case "$newest_glibcxx" in
  3.4.28) gcc=10 ;; 3.4.29) gcc=11 ;; 3.4.30) gcc=12 ;; 3.4.31) gcc=13 ;; 3.4.32) gcc=14 ;;
  *) fail "the binaries ask for GLIBCXX_$newest_glibcxx, which this test cannot name a GCC for" ;;
esac
grep -qF "C++ library of GCC $gcc or later" "$source_dir/README.md" ||
  fail "the README does not say that the tarball needs the C++ library of GCC $gcc or later (GLIBCXX_$newest_glibcxx)"
grep -qF "glibc $newest_glibc or later" "$source_dir/README.md" ||
  fail "the README does not say that the tarball needs glibc $newest_glibc or later (the newest its binaries ask for)"

# For every user, under a scratch prefix, then removed.
prefix="$scratch/usr-local"
mkdir "$prefix"
bash "$tree/install.sh" --system --prefix "$prefix" >"$scratch/system.log" || fail "install.sh --system failed"
[ -x "$prefix/bin/ostrel-render" ] || fail "install.sh --system put no ostrel-render in $prefix/bin"
grep -qx "https://ostrel-audio.example/plugins/zorozir" <<<"$(LV2_PATH="$prefix/lib/lv2" lv2ls)" ||
  fail "lv2ls does not find the plug-in in $prefix/lib/lv2"
bash "$tree/install.sh" --system --prefix "$prefix" --uninstall >/dev/null
[ -z "$(ls -A "$prefix")" ] || fail "install.sh --system --uninstall left: $(cd "$prefix" && find . | head -n 5)"

# For a scratch user: installed, removed to leave HOME as it was, installed again for the tests
# that load the bundles.
rm -rf -- "$home_dir"
mkdir -p "$home_dir"
as_user() { HOME="$home_dir" PATH="/usr/bin:/bin" bash "$tree/install.sh" "$@"; }
as_user >"$scratch/user.log" || fail "install.sh failed for a user"
grep -qx "Installed Ostrel Zorozir $version:" "$scratch/user.log" || fail "install.sh says: $(head -n 1 "$scratch/user.log")"
for program in ostrel-render ostrel-zorozir; do
  first_line="$("$home_dir/.local/bin/$program" --version | head -n 1)"
  [ "$first_line" = "$program (Ostrel Zorozir) $version" ] || fail "the installed $program --version says: $first_line"
done
grep -qx "https://ostrel-audio.example/plugins/zorozir" <<<"$(env -u LV2_PATH HOME="$home_dir" lv2ls)" ||
  fail "lv2ls does not find the plug-in in the scratch user's ~/.lv2"
as_user --uninstall >/dev/null
[ -z "$(ls -A "$home_dir")" ] || fail "install.sh --uninstall left: $(cd "$home_dir" && find . | head -n 5)"
as_user >/dev/null
echo "tarball: $name.tar.gz packed twice alike, ${#binaries[@]} binaries on common libraries (glibc $newest_glibc), installed and removed for the system and a user"
