#pragma once

/** The URIs hosts know the LV2 plug-in by. OSTREL_LV2_URI comes from the build (cmake/Plugin.cmake),
    which gives the same URI to every LV2 target. */
namespace zorozir_lv2
{

inline constexpr const char* pluginUri = OSTREL_LV2_URI;
inline constexpr const char* uiUri = OSTREL_LV2_URI "#ui";
// The state document, as the VST3 state block holds it (an atom:Chunk).
inline constexpr const char* stateKey = OSTREL_LV2_URI "#state";
// Where JUCE's LV2 wrapper kept the same block, base64 in an atom:String, in sessions of 1.0.1.
inline constexpr const char* legacyStateKey = OSTREL_LV2_URI ":StateString";
// Factory presets are this plus the preset's name in lower case, words joined by "-".
inline constexpr const char* presetUriPrefix = OSTREL_LV2_URI "#preset-";

} // namespace zorozir_lv2
