#include "ClipCurve.h"

// This file is compiled with -fno-trapping-math: the loops below compute both sides of every
// select, and GCC only turns such selects into vector blends when it may ignore floating-point
// exception flags, which nothing in this plug-in reads. -ffp-contract=off keeps multiplies and
// adds apart, so both kernel sets round the same way.
namespace clip_curve
{
namespace
{
#define OSTREL_ALWAYS_INLINE inline __attribute__((always_inline))

// The loops are written once and compiled into each kernel set's function below.

OSTREL_ALWAYS_INLINE void curveOverBlock(float* samples, int numSamples, const Settings& settings)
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

OSTREL_ALWAYS_INLINE void rampedCurveOverBlock(float* samples, int numSamples, int firstStep, int stepStride,
                                               const Ramp& ramp)
{
    // Plain local copies, as in curveOverBlock; the lines' divisions are hoisted out of the loops.
    const Line threshold = ramp.threshold, inputGain = ramp.inputGain;
    const Line positiveDrive = ramp.positiveDrive, negativeDrive = ramp.negativeDrive;
    const float positiveNormaliser = ramp.target.positiveNormaliser;
    const float negativeNormaliser = ramp.target.negativeNormaliser;

    if (ramp.target.saturationEnabled)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const int step = firstStep + stepStride * i + 1;
            const float x = samples[i];
            const bool negative = x < 0.0f;
            const float amount = negative ? negativeDrive.at(step) : positiveDrive.at(step);
            // The normaliser of the drive this sample uses; a drive at rest keeps its own. (Selecting
            // the steps rather than each line's answer lets GCC vectorise the loop.)
            const int steps = negative ? negativeDrive.steps : positiveDrive.steps;
            const float restingNormaliser = negative ? negativeNormaliser : positiveNormaliser;
            const float normaliser = step < steps ? 1.0f / fastTanh(amount) : restingNormaliser;
            const float driven = fastTanh(x * amount) * normaliser * inputGain.at(step);
            samples[i] = safetyClamp(clipAboveThreshold(driven, threshold.at(step)));
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const int step = firstStep + stepStride * i + 1;
            samples[i] = safetyClamp(clipAboveThreshold(samples[i] * inputGain.at(step), threshold.at(step)));
        }
    }
}

// Four lanes for every x86-64, and eight for processors with AVX2: without FMA the two give
// bit-identical results.
void processBlockBaseline(float* samples, int numSamples, const Settings& settings)
{
    curveOverBlock(samples, numSamples, settings);
}

__attribute__((target("avx2"))) void processBlockAvx2(float* samples, int numSamples,
                                                      const Settings& settings)
{
    curveOverBlock(samples, numSamples, settings);
}

void processRampedBlockBaseline(float* samples, int numSamples, int firstStep, int stepStride,
                                const Ramp& ramp)
{
    rampedCurveOverBlock(samples, numSamples, firstStep, stepStride, ramp);
}

__attribute__((target("avx2"))) void processRampedBlockAvx2(float* samples, int numSamples, int firstStep,
                                                            int stepStride, const Ramp& ramp)
{
    rampedCurveOverBlock(samples, numSamples, firstStep, stepStride, ramp);
}
} // namespace

void processBlock(float* samples, int numSamples, const Settings& settings, kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        processBlockAvx2(samples, numSamples, settings);
    else
        processBlockBaseline(samples, numSamples, settings);
}

void processRampedBlock(float* samples, int numSamples, int firstStep, int stepStride, const Ramp& ramp,
                        kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        processRampedBlockAvx2(samples, numSamples, firstStep, stepStride, ramp);
    else
        processRampedBlockBaseline(samples, numSamples, firstStep, stepStride, ramp);
}

} // namespace clip_curve
