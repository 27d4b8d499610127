#!/usr/bin/env bash
# A Windows program that runs on any Windows: every DLL it imports is one of Windows' own, which
# Wine's system folder reproduces (a MinGW runtime or a codec's DLL would not be there).
#   windows_imports_test.sh PROGRAM.exe WINEPREFIX
set -euo pipefail
program="$1"
system_folder="$2/drive_c/windows/system32"
[ -d "$system_folder" ] || { echo "no Wine system folder at $system_folder"; exit 1; }

faults=0
while read -r dll; do
  if [ -z "$(find "$system_folder" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
    echo "$(basename "$program") imports $dll, which is not one of Windows' own"
    faults=$((faults + 1))
  fi
done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ "$faults" -eq 0 ] || exit 1
echo "$(basename "$program") imports Windows' own DLLs only"
