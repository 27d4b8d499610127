#pragma once

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "LoudnessTargetResult.h"
#include "OutputFormat.h"
#include "StreamingRenderResult.h"
#include "TruePeakLimit.h"

/** The parameter values a render used, in real units, and as the plug-in describes them. */
struct ParameterSnapshot
{
    float thresholdDb = 0.0f, gainDb = 0.0f, positiveDrive = 0.0f, negativeDrive = 0.0f;
    bool saturate = true;
    juce::String description; // "threshold -6.00 dB, gain +3.00 dB, ..."
};

/** What became of one input. */
struct FileReport
{
    enum class Outcome
    {
        rendered,
        targetMissed, // rendered and written, at the end of the gain range
        failed        // nothing written
    };

    std::string inputPath; // empty for the built-in demo signal
    std::string outputPath;
    std::string picturePath; // the picture drawn (--plot), once written
    std::string deltaPath;   // what the clipper took away (--delta), once written
    juce::String inputName;
    Outcome outcome = Outcome::failed;
    juce::String error; // why it failed, one line
    juce::StringArray warnings;

    int channels = 0;
    double sampleRate = 0.0;          // of the output: the delivery rate
    double inputSampleRate = 0.0;     // the input's own, where it was resampled; else 0
    bool rateChosenForFormat = false; // resampled unasked, to the nearest rate a lossy format holds
    juce::int64 declaredFrames = 0;
    OutputFormat format;
    juce::String preset; // the factory preset the settings started from, if any
    ParameterSnapshot settings;
    StreamingRenderResult render;
    bool outputMeasuredDecoded = false; // a lossy output's figures, read back from the file written
    double deliveredKbps = 0.0;         // a lossy output's mean bit rate, from its size

    std::optional<double> targetLufs;
    LoudnessTargetResult target;

    std::optional<double> maxTruePeakDbtp; // the delivery ceiling checked, if any (--max-true-peak)
    std::optional<double> ceilingDbtp;     // the ceiling met by a trim, if any (--ceiling)
    double trimDb = 0.0;                   // the static trim after the clipper, at most 0
    bool levelsShared = false;             // the gain and the trim are the album's
    int passes = 0;                        // through the processor, trials included

    /** The output against the ceiling checked, or else the ceiling met; nothing without either or
        without an output. */
    std::optional<TruePeakLimit> truePeakLimit() const
    {
        const auto limit = maxTruePeakDbtp ? maxTruePeakDbtp : ceilingDbtp;
        if (!limit || outcome == Outcome::failed)
            return std::nullopt;
        return TruePeakLimit{*limit, render.output.truePeakDbtp};
    }

    bool overTruePeakLimit() const
    {
        const auto limit = truePeakLimit();
        return limit && limit->exceeded();
    }

    /** Rendered, on target if one was set, and within the ceiling if one was set. */
    bool succeeded() const { return outcome == Outcome::rendered && !overTruePeakLimit(); }
};
