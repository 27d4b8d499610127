#pragma once

#include <optional>

#include <juce_core/juce_core.h>

/** A delivery ceiling for the output's true peak (--max-true-peak), and how one output measures up
    to it. A silent output is within any ceiling. */
struct TruePeakLimit
{
    double limitDbtp = 0.0;
    double outputDbtp = 0.0; // minus infinity for silence

    bool exceeded() const { return std::isfinite(outputDbtp) && outputDbtp > limitDbtp; }

    /** "-1.0 dBTP": the limit with one decimal, or two where it has them. */
    juce::String limitText() const;

    /** "over the -1.0 dBTP limit by 0.6 dB", or "within the -1.0 dBTP limit (0.42 dB below it)".
        The excess has one decimal; below 0.05 dB it reads "by less than 0.1 dB". */
    juce::String verdict() const;

    /** The ceiling cannot be met together with a loudness target of this many LUFS: the gain is
        the target's, and the output over the ceiling at that gain. */
    juce::String conflictWithTarget(double targetLufs) const;
};
