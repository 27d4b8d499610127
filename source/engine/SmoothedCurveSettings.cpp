/*
 * Turns published settings into linear ramps counted in oversampled samples. After prepare, each
 * block goes through setTargets, getRamp and then advance with the number of samples processed.
 * getRamp moves nothing itself, so without advance the next block would start from the same values
 * again. The target settings hold the end of the way with matching normalisers, the four Values
 * the way there.
 */
#include "SmoothedCurveSettings.h"

#include <algorithm>
#include <cmath>

void SmoothedCurveSettings::Value::jumpTo(float value)
{
    current = target = value;
    stepsLeft = 0;
}

void SmoothedCurveSettings::Value::moveTo(float value, int steps)
{
    // An unchanged target must not restart the count: setTargets comes once per block, and a ramp
    // longer than a block would never arrive.
    if (value == target)
        return;
    target = value;
    stepsLeft = current == target ? 0 : steps;
}

void SmoothedCurveSettings::Value::advance(int steps)
{
    if (stepsLeft > steps)
    {
        // The slope comes from what is left, so blocks of any length follow one line: from 0 to 1
        // in 100 steps, 25 steps give 0.25 with 75 left, and 25 more add 0.75 / 75 * 25 to reach
        // 0.5.
        current += (target - current) / (float) stepsLeft * (float) steps;
        stepsLeft -= steps;
    }
    else
    {
        // Landing on the target itself removes the rounding error gathered on the way.
        jumpTo(target);
    }
}

void SmoothedCurveSettings::prepare(double sampleRate, int oversamplingFactor,
                                    const clip_curve::Settings& published)
{
    // At 48000 Hz and a factor of 8 this gives 960 * 8 = 7680 steps.
    rampSteps = std::max(1, (int) std::lround(rampSeconds * sampleRate)) * oversamplingFactor;
    target = published;
    // Computed unconditionally here, because setTargets renews a normaliser only when its drive
    // changes.
    target.positiveNormaliser = clip_curve::normaliserFor(published.positiveDrive);
    target.negativeNormaliser = clip_curve::normaliserFor(published.negativeDrive);
    threshold.jumpTo(published.threshold);
    inputGain.jumpTo(published.inputGain);
    positiveDrive.jumpTo(published.positiveDrive);
    negativeDrive.jumpTo(published.negativeDrive);
}

void SmoothedCurveSettings::setTargets(const clip_curve::Settings& published)
{
    target.saturationEnabled = published.saturationEnabled;
    target.threshold = published.threshold;
    target.inputGain = published.inputGain;
    // Recomputed only when a drive changed: the pair stays consistent and the audio thread
    // spends nothing on a steady drive.
    if (published.positiveDrive != target.positiveDrive)
    {
        target.positiveDrive = published.positiveDrive;
        target.positiveNormaliser = clip_curve::normaliserFor(published.positiveDrive);
    }
    if (published.negativeDrive != target.negativeDrive)
    {
        target.negativeDrive = published.negativeDrive;
        target.negativeNormaliser = clip_curve::normaliserFor(published.negativeDrive);
    }

    threshold.moveTo(target.threshold, rampSteps);
    inputGain.moveTo(target.inputGain, rampSteps);
    positiveDrive.moveTo(target.positiveDrive, rampSteps);
    negativeDrive.moveTo(target.negativeDrive, rampSteps);
}

bool SmoothedCurveSettings::isMoving() const
{
    return threshold.stepsLeft > 0 || inputGain.stepsLeft > 0 || positiveDrive.stepsLeft > 0 ||
           negativeDrive.stepsLeft > 0;
}

clip_curve::Ramp SmoothedCurveSettings::getRamp() const
{
    clip_curve::Ramp ramp;
    ramp.target = target;
    ramp.threshold = threshold.line();
    ramp.inputGain = inputGain.line();
    ramp.positiveDrive = positiveDrive.line();
    ramp.negativeDrive = negativeDrive.line();
    return ramp;
}

void SmoothedCurveSettings::advance(int oversampledSamples)
{
    threshold.advance(oversampledSamples);
    inputGain.advance(oversampledSamples);
    positiveDrive.advance(oversampledSamples);
    negativeDrive.advance(oversampledSamples);
}
