#include "ClipCurve.h"

#include "FunctionClones.h"

// This file is compiled with -fno-trapping-math: the loops below compute both sides of every
// select, and GCC only turns such selects into vector blends when it may ignore floating-point
// exception flags, which nothing in this plug-in reads. -ffp-contract=off keeps multiplies and
// adds apart, so every clone rounds the same way.
namespace clip_curve
{

OSTREL_CLONES void processBlock(float* samples, int numSamples, const Settings& settings)
{
    // Plain locals: the compiler then knows that stores to samples cannot change them.
    const float positiveDrive = settings.positiveDrive;
    const float negativeDrive = settings.negativeDrive;
    const float positiveNormaliser = settings.positiveNormaliser;
    const float negativeNormaliser = settings.negativeNormaliser;
    const float inputGain = settings.inputGain;
    const float threshold = settings.threshold;

    if (settings.saturationEnabled)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float driven = drive(samples[i], positiveDrive, negativeDrive, positiveNormaliser,
                                       negativeNormaliser, inputGain);
            samples[i] = safetyClamp(clipAboveThreshold(driven, threshold));
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = safetyClamp(clipAboveThreshold(samples[i] * inputGain, threshold));
    }
}

} // namespace clip_curve
