#!/usr/bin/env bash
# Installs what is missing, builds, and reports the built plug-in bundles.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh build -- OstrelZorozir_VST3 OstrelZorozir_LV2 OstrelZorozir_Standalone
artefacts=build/OstrelZorozir_artefacts/Release
echo "Built:"
echo "  VST3:       $artefacts/VST3/Ostrel Zorozir.vst3"
echo "  LV2:        $artefacts/LV2/Ostrel Zorozir.lv2"
echo "  Standalone: $artefacts/Standalone/Ostrel Zorozir"
