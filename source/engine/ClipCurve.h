#pragma once

#include <algorithm>
#include <cmath>

#include "FastTanh.h"
#include "KernelSets.h"

/** The per-sample curve of the clipper at the oversampled rate: an optional asymmetric drive
    stage, the threshold clipper, and a safety clamp just inside full scale. */
namespace clip_curve
{

struct Settings
{
    bool saturationEnabled = true;
    float positiveDrive = 0.1f, negativeDrive = 0.1f;           // drive factors
    float positiveNormaliser = 1.0f, negativeNormaliser = 1.0f; // 1 / tanh(drive)
    float threshold = 1.0f;                                     // linear, 1 = 0 dBFS
    float inputGain = 1.0f;                                     // linear
};

/** 1 / tanh(drive) in single precision: the factor that keeps +-1 at +-1 through the drive stage. */
inline float normaliserFor(float drive)
{
    return 1.0f / std::tanh(drive);
}

/** What the processor takes from a host's sample: NaN becomes silence and infinities the largest
    level the filters take. Without this a single NaN would pass every clamp and stay in the
    oversampler's filters. */
inline float sanitisedInput(float x)
{
    constexpr float largestInput = 1.0e6f;
    return x == x ? std::min(std::max(x, -largestInput), largestInput) : 0.0f;
}

// The single-precision value nearest to 0.999999, used with both signs.
inline constexpr float safetyLimit = 0.999999f;

/** tanh(x drive) / tanh(drive) per half-wave, so that +-1 stays +-1, then the gain. Zero and
    minus zero count as positive. */
inline float drive(float x, float positiveDrive, float negativeDrive, float positiveNormaliser,
                   float negativeNormaliser, float inputGain)
{
    const bool negative = x < 0.0f;
    const float amount = negative ? negativeDrive : positiveDrive;
    const float normaliser = negative ? negativeNormaliser : positiveNormaliser;
    return fastTanh(x * amount) * normaliser * inputGain;
}

inline float drive(float x, const Settings& s)
{
    return drive(x, s.positiveDrive, s.negativeDrive, s.positiveNormaliser, s.negativeNormaliser,
                 s.inputGain);
}

/** Identity up to the threshold T; above it the level is mapped into T..1 by
    (1 - T)(1 - T / |y|) + T, odd-symmetric. */
inline float clipAboveThreshold(float y, float threshold)
{
    const float magnitude = std::fabs(y);
    const float compressed = (1.0f - threshold) * (1.0f - threshold / magnitude) + threshold;
    return std::copysign(magnitude > threshold ? compressed : magnitude, y);
}

inline float safetyClamp(float y)
{
    return std::min(std::max(y, -safetyLimit), safetyLimit);
}

inline float processSample(float x, const Settings& s)
{
    const float driven = s.saturationEnabled ? drive(x, s) : x * s.inputGain;
    return safetyClamp(clipAboveThreshold(driven, s.threshold));
}

/** The curve over a block in place, vectorised (see ClipCurve.cpp). Both kernel sets give the same
    result to the bit. */
void processBlock(float* samples, int numSamples, const Settings& settings,
                  kernel_sets::KernelSet set = kernel_sets::automatic());

/** One setting on its way to a new value, linearly, one step per oversampled sample. */
struct Line
{
    float from = 0.0f; // the value before step 1
    float to = 0.0f;
    int steps = 0; // the step at which `to` is reached; 0 when it is reached already

    bool movingAt(int step) const { return step < steps; }
    float at(int step) const
    {
        return movingAt(step) ? from + (to - from) / (float) steps * (float) step : to;
    }
};

/** Settings in motion: threshold, gain and drives follow their lines, and a drive's normaliser
    follows its drive, so that a drive is never paired with another drive's normaliser. Where a
    line has arrived the curve is exactly the steady one of `target`. */
struct Ramp
{
    Settings target; // where the lines end, with the normalisers of their drives
    Line threshold, inputGain, positiveDrive, negativeDrive;

    /** The settings at a step, counted from 1 at the first sample of the block. */
    Settings at(int step) const
    {
        Settings s = target;
        s.threshold = threshold.at(step);
        s.inputGain = inputGain.at(step);
        s.positiveDrive = positiveDrive.at(step);
        s.negativeDrive = negativeDrive.at(step);
        if (positiveDrive.movingAt(step))
            s.positiveNormaliser = 1.0f / fastTanh(s.positiveDrive);
        if (negativeDrive.movingAt(step))
            s.negativeNormaliser = 1.0f / fastTanh(s.negativeDrive);
        return s;
    }
};

/** The curve over samples whose steps are firstStep + stepStride i + 1 (i = 0 .. numSamples - 1),
    with the settings of the ramp at each step; vectorised like processBlock. */
void processRampedBlock(float* samples, int numSamples, int firstStep, int stepStride, const Ramp& ramp,
                        kernel_sets::KernelSet set = kernel_sets::automatic());

} // namespace clip_curve
