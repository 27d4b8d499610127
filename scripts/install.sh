#!/usr/bin/env bash
# Installs Ostrel Zorozir for the current user, without root: the VST3 bundle into ~/.vst3 and its
# presets into ~/.vst3/presets, the LV2 bundle into ~/.lv2, ostrel-zorozir and ostrel-render into
# ~/.local/bin, and the menu entry, icons, manual pages and documents under ~/.local/share. It
# builds what is missing first, and records every file and folder it creates; installing again
# replaces that install, and --uninstall removes exactly what was recorded.
#   scripts/install.sh [--uninstall] [--build-dir DIR] [--no-build]
#     --build-dir DIR  the build folder to install from (default: build)
#     --no-build       install the build folder as it is, without building
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

mode=install
build_dir="$root/build"
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --uninstall) mode=uninstall ;;
    --no-build) build=0 ;;
    --build-dir)
      [ $# -ge 2 ] || { echo "install.sh: --build-dir needs a folder" >&2; exit 2; }
      build_dir="$(cd "$2" 2>/dev/null && pwd)" || { echo "install.sh: no such folder: $2" >&2; exit 2; }
      shift ;;
    -h|--help) sed -n '2,9s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "install.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

[ -n "${HOME:-}" ] && [ -d "$HOME" ] || { echo "install.sh: HOME is not a folder" >&2; exit 1; }

# Where each part of the install tree (cmake/Install.cmake, with the prefix as the key's root)
# goes for one user: the bundles where hosts look, everything else under ~/.local.
destination_for() {
  case "$1" in
    lib/vst3/*) echo "$HOME/.vst3/${1#lib/vst3/}" ;;
    share/vst3/presets/*) echo "$HOME/.vst3/presets/${1#share/vst3/presets/}" ;;
    lib/lv2/*) echo "$HOME/.lv2/${1#lib/lv2/}" ;;
    bin/*) echo "$HOME/.local/bin/${1#bin/}" ;;
    share/*) echo "$HOME/.local/share/${1#share/}" ;;
    *) return 1 ;;
  esac
}

record_dir="$HOME/.local/share/ostrel-zorozir"
record="$record_dir/installed-files"

# The record holds one line per thing created: "f PATH" for a file, "d PATH" for a folder, folders
# in the order they were made (parents first).
recorded_files=()
recorded_folders=()
read_record() {
  recorded_files=()
  recorded_folders=()
  [ -f "$record" ] || return 0
  local kind path
  while IFS= read -r line; do
    kind="${line%% *}"
    path="${line#? }"
    case "$kind" in
      f) recorded_files+=("$path") ;;
      d) recorded_folders+=("$path") ;;
    esac
  done <"$record"
}

# Removes what the record lists: the files, the record, then each recorded folder that is empty
# (deepest first); a folder that holds anything else is kept.
remove_recorded() {
  local path i
  for path in "${recorded_files[@]}"; do
    if [ -f "$path" ] || [ -L "$path" ]; then rm -f -- "$path"; fi
  done
  rm -f -- "$record"
  for ((i = ${#recorded_folders[@]} - 1; i >= 0; i--)); do
    rmdir -- "${recorded_folders[i]}" 2>/dev/null || true
  done
}

is_recorded_file() {
  local path
  for path in "${recorded_files[@]}"; do [ "$path" = "$1" ] && return 0; done
  return 1
}

read_record
if [ "$mode" = uninstall ]; then
  if [ ! -f "$record" ]; then
    echo "Nothing to remove: no install by this script is recorded in $record."
    exit 0
  fi
  remove_recorded
  echo "Removed Ostrel Zorozir: ${#recorded_files[@]} files, and the folders the install had made that hold nothing else."
  exit 0
fi

targets=(OstrelZorozir_VST3 OstrelZorozir_LV2 OstrelZorozir_Standalone ostrel_render)
if [ "$build" = 1 ]; then
  bash "$root/scripts/setup.sh"
  echo "Building $(printf '%s ' "${targets[@]}")in $build_dir ..."
  bash "$root/scripts/build.sh" "$build_dir" -- "${targets[@]}" >/dev/null
fi
[ -f "$build_dir/cmake_install.cmake" ] || { echo "install.sh: $build_dir is not a build folder" >&2; exit 1; }

# The install tree, as cmake --install lays it out, in a folder of its own first.
stage="$(mktemp -d)"
new_record=""
trap 'rm -rf -- "$stage"; [ -z "$new_record" ] || rm -f -- "$new_record"' EXIT
env -u DESTDIR cmake --install "$build_dir" --prefix "$stage" --strip >/dev/null

sources=()
destinations=()
while IFS= read -r -d '' file; do
  relative="${file#"$stage"/}"
  destination="$(destination_for "$relative")" || {
    echo "install.sh: the install tree holds $relative, which has no place in a per-user install" >&2
    exit 1
  }
  sources+=("$file")
  destinations+=("$destination")
done < <(find "$stage" -type f -print0 | sort -z)

# Nothing is overwritten that this script did not install, and no bundle is filled up from
# another install: either would leave a mixture behind.
conflicts=()
for destination in "${destinations[@]}"; do
  if { [ -e "$destination" ] || [ -L "$destination" ]; } && ! is_recorded_file "$destination"; then
    conflicts+=("$destination")
  fi
done
for bundle in "$HOME/.vst3/Ostrel Zorozir.vst3" "$HOME/.lv2/Ostrel Zorozir.lv2"; do
  [ -d "$bundle" ] || continue
  while IFS= read -r -d '' file; do
    is_recorded_file "$file" || conflicts+=("$file")
  done < <(find "$bundle" ! -type d -print0)
done
if [ ${#conflicts[@]} -gt 0 ]; then
  echo "install.sh: these are in the way and were not installed by this script; nothing was changed:" >&2
  printf '  %s\n' "${conflicts[@]}" | sort -u >&2
  echo "Remove them (or move them away) and run scripts/install.sh again." >&2
  exit 1
fi

# An earlier install goes first, so that nothing of it stays behind in the bundles.
previous_files=${#recorded_files[@]}
remove_recorded

created_folders=()
make_folder() {
  [ -d "$1" ] && return 0
  make_folder "$(dirname "$1")"
  mkdir -- "$1"
  created_folders+=("$1")
}

make_folder "$record_dir"
new_record="$(mktemp "$record_dir/.installed-files.XXXXXX")"
installed_files=()
for i in "${!sources[@]}"; do
  make_folder "$(dirname "${destinations[i]}")"
  cp --preserve=mode -- "${sources[i]}" "${destinations[i]}"
  installed_files+=("${destinations[i]}")
done

# The menu entry starts the program by its full path: ~/.local/bin is often not on the desktop
# session's PATH until the next login. (A path with characters that the desktop entry format
# would need quoted keeps the plain name.)
desktop_entry="$HOME/.local/share/applications/ostrel-zorozir.desktop"
if [[ "$HOME" =~ ^[A-Za-z0-9/._-]+$ ]]; then
  sed -i "s|^Exec=ostrel-zorozir\$|Exec=$HOME/.local/bin/ostrel-zorozir|" "$desktop_entry"
fi

{
  for folder in "${created_folders[@]}"; do echo "d $folder"; done
  for file in "${installed_files[@]}"; do echo "f $file"; done
} >"$new_record"
chmod 644 "$new_record"
mv -f -- "$new_record" "$record"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
if [ "$previous_files" -gt 0 ]; then
  echo "Replaced the earlier install ($previous_files files) with Ostrel Zorozir $version:"
else
  echo "Installed Ostrel Zorozir $version:"
fi
echo "  VST3 plug-in   ~/.vst3/Ostrel Zorozir.vst3"
echo "  LV2 plug-in    ~/.lv2/Ostrel Zorozir.lv2"
echo "  programs       ~/.local/bin/ostrel-zorozir (the Standalone), ~/.local/bin/ostrel-render"
echo "  menu entry     ~/.local/share/applications/ostrel-zorozir.desktop, icons in ~/.local/share/icons/hicolor"
echo "  manual pages   ~/.local/share/man/man1 (man ostrel-render, man ostrel-zorozir)"
echo "  user's guide   ~/.local/share/doc/ostrel-zorozir/guide.md"
echo "  record         ${record/#"$HOME"/\~} (${#installed_files[@]} files; scripts/install.sh --uninstall removes them)"
case ":${PATH:-}:" in
  *":$HOME/.local/bin:"* | *":$HOME/.local/bin/:"*)
    echo "~/.local/bin is on your PATH: ostrel-render and ostrel-zorozir run by name." ;;
  *)
    echo "~/.local/bin is not on your PATH: run the programs by their full path, or add it, for example"
    echo "with the line  PATH=\"\$HOME/.local/bin:\$PATH\"  in ~/.profile (it takes effect at the next login)." ;;
esac
