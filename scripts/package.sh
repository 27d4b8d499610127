#!/usr/bin/env bash
# Builds the Release tree and makes the Debian package from it:
# build/ostrel-zorozir_<version>_<arch>.deb, holding what `cmake --install` installs, under /usr.
#   scripts/package.sh            then: sudo apt install ./build/ostrel-zorozir_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -- OstrelZorozir_VST3 OstrelZorozir_LV2 OstrelZorozir_Standalone \
  ostrel_render >/dev/null
log="$root/build/cpack.log"
(cd "$root/build" && cpack -G DEB >"$log" 2>&1) || { cat "$log" >&2; exit 1; }
ls "$root"/build/ostrel-zorozir_*.deb
