#!/usr/bin/env bash
# The Windows packages: the zip's contents, and the installer run silently in a fresh Wine prefix of
# the test's own. After installing: the files, the Start-menu entry, the Add/Remove Programs key, the
# installed plug-in's factory (vst3_factory_probe.c) and the installed programs answering --version.
# After uninstalling: the prefix's files and registry as they were before. Twice: in a bare prefix,
# and with another maker's plug-in in the VST3 folder and a file of the user's in the program's
# folder, both of which must stay.
#   windows_installer_test.sh BUILD_DIR                    packages it first (scripts/package-windows.sh),
#                                                          twice: the same build gives the same bytes
#   windows_installer_test.sh SETUP_EXE ZIP VERSION
# What it ignores, as Windows' and Wine's own doing: the temporary folders, where the uninstaller runs
# a copy of itself and leaves it to be deleted at the next restart (PendingFileRenameOperations, also
# ignored when it names files there and nowhere else), registry keys' modification times, and the
# DriverDateData values Wine rewrites at every start.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

repack_from=""
if [ $# -eq 1 ]; then
  build_dir="$(realpath -m "$1")"
  repack_from="$build_dir"
  made="$(bash "$root/scripts/package-windows.sh" "$build_dir")" || fail "scripts/package-windows.sh failed"
  zip_file="$(sed -n 1p <<<"$made")"
  setup="$(sed -n 2p <<<"$made")"
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
elif [ $# -eq 3 ]; then
  setup="$(realpath "$1")"
  zip_file="$(realpath "$2")"
  version="$3"
else
  echo "usage: $0 BUILD_DIR | SETUP_EXE ZIP VERSION" >&2
  exit 2
fi
[ -f "$setup" ] || fail "no installer at $setup"
[ -f "$zip_file" ] || fail "no zip at $zip_file"

product="Ostrel Zorozir"
bundle_dll="VST3/$product.vst3/Contents/x86_64-win/$product.vst3"
version_line="ostrel-zorozir ($product) $version"
render_version_line="ostrel-render ($product) $version"

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home"
# No Mono or Gecko download prompt, and no Linux menu entries made from the Start menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

step() { echo "== $* ($(date +%H:%M:%S))"; }

if [ -n "$repack_from" ]; then
  step "packed again from the same build"
  cp "$zip_file" "$work/first.zip"
  cp "$setup" "$work/first-setup.exe"
  bash "$root/scripts/package-windows.sh" "$repack_from" >/dev/null || fail "scripts/package-windows.sh failed the second time"
  cmp "$work/first.zip" "$zip_file" || fail "two packings of the same build give different zips"
  cmp "$work/first-setup.exe" "$setup" || fail "two packings of the same build give different installers"
fi

# The zip: one top folder holding the program, the bundle, the licence and the documents.
step "zip"
unzip -tq "$zip_file" >/dev/null || fail "$zip_file is damaged"
top="$(basename "$zip_file" .zip)"
unzip -Z1 "$zip_file" >"$work/zip-entries"
outside="$(grep -v "^$top/" "$work/zip-entries" || true)"
[ -z "$outside" ] || fail "zip entries outside $top/: $outside"
for entry in "$product.exe" ostrel-render.exe "$bundle_dll" LICENSE.txt CHANGELOG.txt README.md docs/guide.md; do
  grep -qxF "$top/$entry" "$work/zip-entries" || fail "the zip lacks $top/$entry"
done
unzip -q "$zip_file" -d "$work/unzipped"
unzipped="$work/unzipped/$top"
grep -q "GNU GENERAL PUBLIC LICENSE" "$unzipped/LICENSE.txt" || fail "LICENSE.txt is not the GPL"
[[ "$(file -b "$unzipped/$product.exe")" == "PE32+ executable (GUI) x86-64"* ]] ||
  fail "the zip's program is not a 64-bit Windows program"
[[ "$(file -b "$unzipped/ostrel-render.exe")" == "PE32+ executable (console) x86-64"* ]] ||
  fail "the zip's render tool is not a 64-bit Windows console program"
[[ "$(file -b "$unzipped/$bundle_dll")" == "PE32+ executable (DLL) "*x86-64* ]] || fail "the zip's plug-in is not a 64-bit DLL"

# A loader of VST3 modules, as a Windows host starts: it lists the installed bundle's classes.
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$work/vst3_factory_probe.exe" "$root/tests/install/vst3_factory_probe.c" ||
  fail "the VST3 probe did not build"

# Windows' places, as the prefix's Linux paths.
drive_c="$WINEPREFIX/drive_c"
program_folder="$drive_c/Program Files/$product"
vst3_folder="$drive_c/Program Files/Common Files/VST3"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
uninstaller="$program_folder/Uninstall $product.exe"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"

# Waits until every program of the prefix has ended and Wine has written the registry files.
settle() { timeout 600 wineserver -w || fail "Wine's programs were still running after 10 minutes"; }

# The prefix's files (type and path) and registry, without what the header says is ignored.
snapshot() {
  (cd "$WINEPREFIX" && find drive_c -printf '%y %p\n' |
    grep -Eiv '^. drive_c/(users/[^/]+|windows)/temp(/|$)' | LC_ALL=C sort) >"$work/$1.files"
  local hive
  for hive in system user; do
    sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' -e '/^"DriverDateData"=/d' "$WINEPREFIX/$hive.reg" |
      without_deletions_in_temp >"$work/$1.$hive.reg"
  done
}

# Drops the list of files to delete at the next restart if it names only files in temporary folders.
without_deletions_in_temp() {
  awk '
    /^"PendingFileRenameOperations"=str\(7\):"/ {
      list = $0
      sub(/^"PendingFileRenameOperations"=str\(7\):"/, "", list)
      sub(/"$/, "", list)
      count = split(list, entries, /\\0/)
      in_temp = 1
      for (i = 1; i <= count; i++)
        if (entries[i] != "" && entries[i] !~ /^\\\\\?\?\\\\C:\\\\users\\\\[^\\]+\\\\Temp\\\\/) in_temp = 0
      if (in_temp) next
    }
    { print }'
}

expect_same() {
  local before="$1" after="$2" what="$3"
  if ! diff -u "$work/$before" "$work/$after" >"$work/difference"; then
    cat "$work/difference" >&2
    fail "$what"
  fi
}

# A value of the uninstall key as "TYPE DATA", from reg.exe's "    NAME    TYPE    DATA".
registry_value() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1  *\(REG_[A-Z_]*\)  *\(.*\)\$/\1 \2/p"
}

install_and_remove() {
  local round="$1"
  snapshot "$round-before"

  step "$round: install"
  timeout 600 wine "$setup" /S || fail "the installer exited with status $?"
  settle
  local installed
  for installed in "$vst3_folder/$product.vst3/Contents/x86_64-win/$product.vst3" "$program_folder/$product.exe" \
    "$program_folder/ostrel-render.exe" "$program_folder/LICENSE.txt" "$program_folder/CHANGELOG.txt" "$uninstaller" \
    "$shortcut"; do
    [ -f "$installed" ] || fail "nothing installed at ${installed#"$drive_c"/}"
  done
  cmp -s "$unzipped/$bundle_dll" "$vst3_folder/$product.vst3/Contents/x86_64-win/$product.vst3" ||
    fail "the installed plug-in differs from the zip's"
  cmp -s "$unzipped/$product.exe" "$program_folder/$product.exe" || fail "the installed program differs from the zip's"
  cmp -s "$unzipped/ostrel-render.exe" "$program_folder/ostrel-render.exe" ||
    fail "the installed render tool differs from the zip's"

  local name expected
  while IFS='|' read -r name expected; do
    [ "$(registry_value "$name")" = "$expected" ] ||
      fail "$uninstall_key $name is '$(registry_value "$name")', not '$expected'"
  done <<EOF
DisplayName|REG_SZ $product
DisplayVersion|REG_SZ $version
Publisher|REG_SZ Ostrel Audio
InstallLocation|REG_SZ C:\\Program Files\\$product
UninstallString|REG_SZ "C:\\Program Files\\$product\\Uninstall $product.exe"
EOF
  local size
  size="$(registry_value EstimatedSize)"
  # What Add/Remove Programs shows, in KiB: within a tenth of what the installed files take.
  local installed_kib
  installed_kib=$(($(find "$program_folder" "$vst3_folder/$product.vst3" -type f -printf '%s\n' |
    awk '{ total += $1 } END { print total }') / 1024))
  if ! [[ "$size" =~ ^REG_DWORD\ (0x[0-9a-f]+)$ ]] || [ $((BASH_REMATCH[1] * 10)) -lt $((installed_kib * 9)) ] ||
    [ $((BASH_REMATCH[1] * 10)) -gt $((installed_kib * 11)) ]; then
    fail "EstimatedSize is '$size', but the installed files take $installed_kib KiB"
  fi

  step "$round: the installed plug-in and program"
  local classes
  classes="$(timeout 120 wine "$work/vst3_factory_probe.exe" \
    "C:\\Program Files\\Common Files\\VST3\\$product.vst3\\Contents\\x86_64-win\\$product.vst3" | tr -d '\r')" ||
    fail "the installed plug-in did not load: $classes"
  if ! grep -qxF "vendor|Ostrel Audio" <<<"$classes" || ! grep -qxF "Audio Module Class|$product" <<<"$classes"; then
    fail "the installed plug-in's factory lists: $classes"
  fi

  local answer
  answer="$(cd "$program_folder" && timeout 120 wine "C:\\Program Files\\$product\\$product.exe" --version | tr -d '\r')" ||
    fail "the installed program failed to answer --version"
  [ "$(head -n 1 <<<"$answer")" = "$version_line" ] || fail "--version printed '$answer', not '$version_line'"
  # A program started while Wine winds down after a Windows-subsystem program now and then fails.
  settle
  answer="$(cd "$program_folder" && timeout 120 wine "C:\\Program Files\\$product\\ostrel-render.exe" --version |
    tr -d '\r')" || fail "the installed render tool failed to answer --version"
  [ "$(head -n 1 <<<"$answer")" = "$render_version_line" ] ||
    fail "ostrel-render --version printed '$answer', not '$render_version_line'"
  settle

  # The uninstaller as Add/Remove Programs starts it: it runs a copy of itself from the temporary
  # folder, which it leaves to be deleted at the next restart.
  step "$round: uninstall"
  timeout 600 wine "C:\\Program Files\\$product\\Uninstall $product.exe" /S || fail "the uninstaller exited with status $?"
  settle
  snapshot "$round-after"
  expect_same "$round-before.files" "$round-after.files" "$round: the files under drive_c differ from before installing"
  expect_same "$round-before.system.reg" "$round-after.system.reg" "$round: the machine's registry differs from before installing"
  expect_same "$round-before.user.reg" "$round-after.user.reg" "$round: the user's registry differs from before installing"
}

step "fresh Wine prefix"
timeout 900 wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
settle
# Wine's first starts of a new prefix still change its registry (network cards; the display's
# device classes at the first Windows-subsystem program, as rundll32 is): the prefix is ready when
# a start changes nothing.
for start in 1 2 3 4 5; do
  snapshot previous
  timeout 120 wine rundll32.exe >/dev/null 2>&1 || fail "Wine failed to start a program"
  settle
  snapshot current
  if cmp -s "$work/previous.files" "$work/current.files" && cmp -s "$work/previous.system.reg" "$work/current.system.reg" &&
    cmp -s "$work/previous.user.reg" "$work/current.user.reg"; then
    break
  fi
  [ "$start" -lt 5 ] || fail "the new Wine prefix still changed at its fifth start"
done

install_and_remove "bare prefix"

mkdir -p "$vst3_folder/Other Maker.vst3/Contents/x86_64-win" "$program_folder"
echo "another maker's plug-in" >"$vst3_folder/Other Maker.vst3/Contents/x86_64-win/Other Maker.vst3"
echo "the user's notes" >"$program_folder/notes.txt"
install_and_remove "others' files"

echo "PASS: the zip holds the packages' files; the installer installs $version and its uninstaller leaves no trace"
