#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the render tool, and runs the main job:
# ostrel-render on the given audio file, or on its built-in demo signal when none is given.
#   scripts/run.sh [ostrel-render arguments...]      (see scripts/run.sh --help)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -- OstrelZorozir_VST3 OstrelZorozir_LV2 OstrelZorozir_Standalone \
  ostrel_render >/dev/null
artefacts="$root/build/OstrelZorozir_artefacts/Release"
echo "Plug-ins built: $artefacts/VST3/Ostrel Zorozir.vst3, $root/build/lv2/Ostrel Zorozir.lv2 and the Standalone $artefacts/Standalone/Ostrel Zorozir"
exec "$root/build/bin/ostrel-render" "$@"
