#!/usr/bin/env bash
# The Windows packages: the zip's contents, and the installer run silently in a fresh Wine prefix of
# the test's own. After installing: the files, the Start-menu entries, the Add/Remove Programs key,
# the installed plug-in's factory (vst3_factory_probe.c), the installed programs answering --version
# and the render tool from the command-prompt entry. After uninstalling: the prefix's files and
# registry as they were before. Twice: in a bare prefix, without the PATH choice, and with another
# maker's plug-in in the VST3 folder, a file of the user's in the program's folder, both of which
# must stay, and the program's folder added to the PATH (installed twice), where a new command
# prompt finds the render tool. Then a table of the machine's PATH as users have it, each installed
# with the PATH choice and uninstalled: what the PATH holds after each, the notices the installer's
# log (/LOG=) holds, and again the prefix as it was.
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

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home"
# No Mono or Gecko download prompt, and no Linux menu entries made from the Start menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$work/logs"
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
prompt_shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product command prompt.lnk"
uninstaller="$program_folder/Uninstall $product.exe"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
environment_key="HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"
# The entry the PATH choice appends, and the first line of the render tool's --version.
path_entry="C:\\Program Files\\$product"
render_version_line="ostrel-render ($product) $version"

# Waits until every program of the prefix has ended and Wine has written the registry files.
settle() { timeout 600 wineserver -w || fail "Wine's programs were still running after 10 minutes"; }

# The prefix's files (type and path) and registry, without what the header says is ignored, once
# Wine has written them.
snapshot() {
  settle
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

# The machine's PATH as "TYPE VALUE", and setting it to a TYPE and VALUE.
machine_path() {
  local answer
  answer="$(timeout 120 wine reg query "$environment_key" /v PATH 2>&1)" ||
    fail "reg query of PATH exited with status $?: $answer"
  tr -d '\r' <<<"$answer" | sed -n 's/^ *PATH  *\(REG_[A-Z_]*\)    \(.*\)$/\1 \2/p'
}
set_machine_path() {
  local answer
  answer="$(timeout 120 wine reg add "$environment_key" /v PATH /t "$1" /d "$2" /f 2>&1)" ||
    fail "reg add of PATH exited with status $?: $answer"
  [ "$(machine_path)" = "$1 $2" ] || fail "PATH was not set to $1 $2"
}
expect_machine_path() {
  local expected="$1" when="$2" found
  found="$(machine_path)"
  [ "$found" = "$expected" ] || fail "$when, PATH is '$found', not '$expected'"
}

# The installer and the uninstaller, silent, with the switches given and a log of their notices
# in LOG, a file of the test's own outside the prefix's drive (named without spaces, which the
# command line would quote). The uninstaller's copy in the temporary folder is still at work when
# the uninstaller itself has ended: it returns when every program of the prefix has.
log_of() { echo "$work/logs/$(tr -c 'A-Za-z0-9\n' '-' <<<"$1").log"; }
run_setup() {
  local log="$1"
  shift
  timeout 600 wine "$setup" /S "/LOG=Z:${log//\//\\}" "$@" || fail "the installer exited with status $?"
}
run_uninstaller() {
  timeout 600 wine "C:\\Program Files\\$product\\Uninstall $product.exe" /S "/LOG=Z:${1//\//\\}" ||
    fail "the uninstaller exited with status $?"
  settle
}
# The log holds a line with TEXT, or with "-", there is no log: nothing to report.
expect_notice() {
  local log="$1" text="$2" what="$3"
  if [ "$text" = "-" ]; then
    [ ! -e "$log" ] || fail "$what wrote notices where none were due: $(iconv -f UTF-16 -t UTF-8 "$log")"
  else
    [ -f "$log" ] || fail "$what wrote no notice, where one saying '$text' was due"
    local notices
    notices="$(iconv -f UTF-16 -t UTF-8 "$log" | tr -d '\r')"
    grep -qF -- "$text" <<<"$notices" || fail "$what's notices do not say '$text': $notices"
  fi
}

# The render tool's --version in a new command prompt of the prefix, started in a folder of no
# program, so that only the PATH can find it.
render_tool_from_prompt() {
  (cd "$work" && timeout 120 wine cmd /c ostrel-render --version 2>/dev/null | tr -d '\r' | sed -n 1p)
}

# ROUND [/PATH=yes]: installs (twice with the PATH choice), checks what is installed, uninstalls and
# compares the prefix with before.
install_and_remove() {
  local round="$1" path_choice="${2:-}"
  local path_before
  path_before="$(machine_path)"
  snapshot "$round-before"

  step "$round: install${path_choice:+ with $path_choice}"
  run_setup "$(log_of "$round install")" ${path_choice:+"$path_choice"}
  local installed
  for installed in "$vst3_folder/$product.vst3/Contents/x86_64-win/$product.vst3" "$program_folder/$product.exe" \
    "$program_folder/ostrel-render.exe" "$program_folder/LICENSE.txt" "$program_folder/CHANGELOG.txt" "$uninstaller" \
    "$shortcut" "$prompt_shortcut"; do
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
  answer="$(cd "$program_folder" && timeout 120 wine "C:\\Program Files\\$product\\ostrel-render.exe" --version |
    tr -d '\r')" || fail "the installed render tool failed to answer --version"
  [ "$(head -n 1 <<<"$answer")" = "$render_version_line" ] ||
    fail "ostrel-render --version printed '$answer', not '$render_version_line'"

  # The command-prompt entry's command, run as its prompt runs it (cmd /k, here /c in a batch file).
  local prompt_command
  prompt_command="$(strings -el "$prompt_shortcut" | sed -n 's/^\/k //p')"
  [ -n "$prompt_command" ] || fail "the command-prompt entry runs no cmd /k command"
  printf '@echo off\r\n%s\r\n' "$prompt_command" >"$work/prompt.bat"
  answer="$(cd "$work" && timeout 120 wine cmd /c "Z:${work//\//\\}\\prompt.bat" | tr -d '\r')" ||
    fail "the command-prompt entry's command failed: $answer"
  [ "$(head -n 1 <<<"$answer")" = "$render_version_line" ] ||
    fail "the command-prompt entry's command printed '$answer', not '$render_version_line'"

  if [ -z "$path_choice" ]; then
    expect_machine_path "$path_before" "installed without the PATH choice"
    expect_notice "$(log_of "$round install")" - "the installer without the PATH choice"
    [ -z "$(registry_value AddedToPath)" ] || fail "AddedToPath is recorded, but nothing was added to the PATH"
    [ "$(render_tool_from_prompt)" != "$render_version_line" ] ||
      fail "a command prompt finds ostrel-render without the PATH choice"
  else
    expect_machine_path "$path_before;$path_entry" "installed with $path_choice"
    expect_notice "$(log_of "$round install")" "Added $path_entry to the machine's PATH" "the installer"
    [ "$(registry_value AddedToPath)" = "REG_SZ $path_entry" ] ||
      fail "AddedToPath is '$(registry_value AddedToPath)', not 'REG_SZ $path_entry'"
    [ "$(render_tool_from_prompt)" = "$render_version_line" ] || fail "a new command prompt does not find ostrel-render"
    step "$round: installed again with $path_choice"
    run_setup "$(log_of "$round again")" "$path_choice"
    expect_machine_path "$path_before;$path_entry" "installed twice with $path_choice"
    expect_notice "$(log_of "$round again")" "already holds $path_entry" "the installer run again"
  fi

  # The uninstaller as Add/Remove Programs starts it: it runs a copy of itself from the temporary
  # folder, which it leaves to be deleted at the next restart.
  step "$round: uninstall"
  run_uninstaller "$(log_of "$round uninstall")"
  expect_machine_path "$path_before" "uninstalled"
  if [ -z "$path_choice" ]; then
    expect_notice "$(log_of "$round uninstall")" - "the uninstaller"
  else
    expect_notice "$(log_of "$round uninstall")" "Took $path_entry out of the machine's PATH" "the uninstaller"
  fi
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
install_and_remove "others' files" /PATH=yes

# Each case of the PATH table: its name; the PATH's type and value before installing with the PATH
# choice; after installing, its value and the notice due ("-": none); a value to give it before
# uninstalling, as its user may have changed it ("-": left as installed); after uninstalling, its
# value and the notice due. The prefix must then be as it was before installing (with the PATH set
# back where the case changed it).
path_case() {
  local name="$1" type="$2" before="$3" installed="$4" install_notice="$5" changed="$6" uninstalled="$7" \
    uninstall_notice="$8"
  step "PATH $name"
  set_machine_path "$type" "$before"
  snapshot "$name-before"
  run_setup "$(log_of "$name install")" /PATH=yes
  expect_machine_path "$type $installed" "$name: installed"
  expect_notice "$(log_of "$name install")" "$install_notice" "$name: the installer"
  if [ "$changed" != "-" ]; then
    set_machine_path "$type" "$changed"
  fi
  run_uninstaller "$(log_of "$name uninstall")"
  expect_machine_path "$type $uninstalled" "$name: uninstalled"
  expect_notice "$(log_of "$name uninstall")" "$uninstall_notice" "$name: the uninstaller"
  if [ "$uninstalled" != "$before" ]; then
    set_machine_path "$type" "$before"
  fi
  snapshot "$name-after"
  expect_same "$name-before.files" "$name-after.files" "$name: the files under drive_c differ from before installing"
  expect_same "$name-before.system.reg" "$name-after.system.reg" \
    "$name: the machine's registry differs from before installing"
  expect_same "$name-before.user.reg" "$name-after.user.reg" "$name: the user's registry differs from before installing"
}

# A PATH of LENGTH characters: the prefix's own, then folders of tools.
path_of_length() {
  local length="$1" value="$system_path" folder=1
  while [ $((${#value} + 16)) -lt "$length" ]; do
    value+=";C:\\Tools\\Kit $folder"
    folder=$((folder + 1))
  done
  value+=";C:\\Tools\\Kit"
  while [ "${#value}" -lt "$length" ]; do value+="s"; done
  echo "$value"
}

system_path="$(machine_path)"
[[ "$system_path" == "REG_EXPAND_SZ "* ]] || fail "the prefix's PATH is '$system_path', not REG_EXPAND_SZ"
system_path="${system_path#REG_EXPAND_SZ }"
# NSIS strings hold 1023 characters: the longest PATH the installer writes, and the shortest it
# leaves alone, as it cannot tell whether it read all of it.
limit=1023
longest_before=$((limit - 1 - ${#path_entry} - 1))
own_spelling="%ProgramFiles%\\${product,,}\\"
# Entries its user adds after installing, one of which begins as the installer's does.
later="C:\\Tools\\Later;$path_entry Extras"
unreadable="$(path_of_length 2000)"
added="Added $path_entry"
kept="was left as it is"

path_case "the folder already on it, as the installer writes it" REG_EXPAND_SZ "$system_path;$path_entry" \
  "$system_path;$path_entry" "already holds $path_entry" \
  - "$system_path;$path_entry" -
path_case "the folder already on it, in the user's spelling" REG_EXPAND_SZ "$system_path;$own_spelling" \
  "$system_path;$own_spelling" "already holds $path_entry" \
  - "$system_path;$own_spelling" -
path_case "REG_SZ ending in ';', entries added after installing" REG_SZ "C:\\windows\\system32;C:\\windows;" \
  "C:\\windows\\system32;C:\\windows;;$path_entry" "$added" \
  "C:\\windows\\system32;C:\\windows;;$path_entry;$later" "C:\\windows\\system32;C:\\windows;;$later" "Took $path_entry out"
path_case "as long as the installer writes" REG_EXPAND_SZ "$(path_of_length "$longest_before")" \
  "$(path_of_length "$longest_before");$path_entry" "$added" \
  - "$(path_of_length "$longest_before")" "Took $path_entry out"
path_case "one character too long to write" REG_EXPAND_SZ "$(path_of_length $((longest_before + 1)))" \
  "$(path_of_length $((longest_before + 1)))" "would be longer than this installer can write ($limit characters) and $kept" \
  - "$(path_of_length $((longest_before + 1)))" -
path_case "too long to read" REG_EXPAND_SZ "$(path_of_length "$limit")" \
  "$(path_of_length "$limit")" "$limit characters or more, more than this installer can change safely, and $kept" \
  - "$(path_of_length "$limit")" -
path_case "too long to read when uninstalling" REG_EXPAND_SZ "$system_path" \
  "$system_path;$path_entry" "$added" \
  "$unreadable;$path_entry" "$unreadable;$path_entry" "more than this uninstaller can change safely, and $kept"

step "a PATH choice other than yes or no"
snapshot "refused-before"
status=0
timeout 600 wine "$setup" /S /PATH=maybe || status=$?
[ "$status" -eq 2 ] || fail "the installer given /PATH=maybe exited with status $status, not 2"
snapshot "refused-after"
expect_same "refused-before.files" "refused-after.files" "the installer given /PATH=maybe changed files under drive_c"
expect_same "refused-before.system.reg" "refused-after.system.reg" "the installer given /PATH=maybe changed the machine's registry"

echo "PASS: the zip holds the packages' files; the installer installs $version, adds its folder to the PATH only when asked and as it can, and its uninstaller leaves no trace"
