#!/usr/bin/env bash
# Installs Ostrel Zorozir for the current user, without root: the VST3 bundle into ~/.vst3 and its
# presets into ~/.vst3/presets, the LV2 bundle into ~/.lv2, ostrel-zorozir and ostrel-render into
# ~/.local/bin, and the menu entry, icons, manual pages and documents under ~/.local/share. It
# builds what is missing first, and records every file and folder it creates; installing again
# replaces that install, and --uninstall removes exactly what was recorded.
#   scripts/install.sh [--uninstall] [--build-dir DIR] [--no-build]
#     --build-dir DIR  the build folder to install from (default: build)
#     --no-build       install the build folder as it is, without building
# The installing is the Linux tarball's installer (packaging/linux/install.sh.in), given the
# build folder's install tree.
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

# Removing needs only the record, not a build.
if [ "$mode" = uninstall ]; then
  exec bash "$root/packaging/linux/install.sh.in" --uninstall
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
trap 'rm -rf -- "$stage"' EXIT
env -u DESTDIR cmake --install "$build_dir" --prefix "$stage" --strip >/dev/null
bash "$build_dir/packaging/install.sh" --from "$stage"
