#pragma once

#include <algorithm>
#include <cmath>

#include "FastTanh.h"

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

/** The curve over a block in place, vectorised (see ClipCurve.cpp). */
void processBlock(float* samples, int numSamples, const Settings& settings);

} // namespace clip_curve
