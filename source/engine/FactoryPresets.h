#pragma once

#include <string_view>

#include "ZorozirParameters.h"

/** The factory presets: starting points named for what they do, in the order hosts and the render
    tool list them. Each sets all five parameters, in their real units. */
namespace factory_presets
{

struct Preset
{
    const char* name;
    const char* purpose; // one line for lists
    float thresholdDb, gainDb, positiveDrive, negativeDrive;
    bool saturate;
};

inline constexpr Preset all[] = {
    {"Drum bus", "punch, with the kick and snare tamed", -3.0f, 3.5f, 0.6f, 0.2f, true},
    {"Master", "loudness without a limiter's pumping", -2.0f, 2.0f, 0.2f, 0.2f, true},
    {"Gentle safety clip", "nothing until full scale, then only the over shaved off", 0.0f, 0.0f, 0.1f, 0.1f,
     false},
    {"Hard clip", "a straight clip, no curve: transients cut flat", -1.0f, 3.0f, 0.1f, 0.1f, false},
    {"Warm saturation", "colour and thickness, little clipping", 0.0f, 0.0f, 1.0f, 1.0f, true},
    {"Tube asymmetry", "the two sides bent unevenly, for even harmonics", 0.0f, 0.0f, 1.2f, 0.3f, true},
    {"Bass and 808", "a fuller, steadier low end that stays under full scale", -4.0f, 3.0f, 0.8f, 0.8f, true},
};

constexpr bool within(float value, const zorozir_parameters::Spec& spec)
{
    return value >= spec.minimum && value <= spec.maximum;
}

constexpr bool everyPresetWithinRange()
{
    namespace parameters = zorozir_parameters;
    for (const auto& preset : all)
        if (!within(preset.thresholdDb, parameters::threshold) || !within(preset.gainDb, parameters::gain) ||
            !within(preset.positiveDrive, parameters::positive) ||
            !within(preset.negativeDrive, parameters::negative))
            return false;
    return true;
}
static_assert(everyPresetWithinRange(), "a factory preset lies outside a parameter's range");

/** The preset of this name, compared without regard to case; nullptr when there is none. */
inline const Preset* find(std::string_view name)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    for (const auto& preset : all)
    {
        const std::string_view candidate(preset.name);
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = lower(candidate[i]) == lower(name[i]);
        if (same)
            return &preset;
    }
    return nullptr;
}

} // namespace factory_presets
