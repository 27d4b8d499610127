#pragma once

#include <functional>

#include "LoudnessTargetResult.h"

/** The input gain that brings a render's output to a loudness target, found by trial renders.

    The output's integrated loudness rises with the gain, by at most 1 LU per dB (the clipper only
    takes level away). The first trial uses the starting gain; while the trials lie on one side of
    the target the next moves by the distance to it, dB for LU after one trial, and after two or
    more at the rise per dB the last two showed (a clipper flattens it); once trials lie on both
    sides the next interpolates between the closest two, falling back to halving the bracket when the
    interpolation would not shrink it. The search stops within half the tolerance, or when the
    bracket is narrower than the gain's resolution matters, or at the range's end when the target
    lies beyond it. */
struct LoudnessTargetSearch
{
    using Result = LoudnessTargetResult;

    static constexpr double toleranceLu = 0.1;
    static constexpr int mostTrials = 8;

    /** measure renders with a gain in dB and returns the output's integrated loudness. */
    static Result run(const std::function<double(float gainDb)>& measure, double targetLufs,
                      float startGainDb, float lowestGainDb, float highestGainDb);
};
