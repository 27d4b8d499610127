#pragma once

#include <limits>
#include <optional>

#include <juce_core/juce_core.h>

/** What an album's shared levels were and what its files measure together (--album). */
struct AlbumReport
{
    static constexpr double none = -std::numeric_limits<double>::infinity();

    bool anchoredOnLoudest = false; // the target applies to the loudest file, not the whole album
    std::optional<double> targetLufs, ceilingDbtp;
    float gainDb = 0.0f;
    double trimDb = 0.0;
    bool reached = true; // the target, within its tolerance
    int trials = 0;      // trial renders of the whole album
    juce::String error;  // why the album could not be rendered, one line; empty when it was

    double integratedLufs = none; // the files as one programme, as delivered
    double loudestFileLufs = none;
    juce::String loudestFile;
    double truePeakDbtp = none; // the highest of its files'
};
