#pragma once

#include "ClipCurve.h"

/** The clip curve's settings as the audio thread moves them: a published value that changed is
    reached by a linear ramp over 20 ms at the oversampled rate, starting from wherever the value
    is, so that automation and fast knob turns put no steps into the gain. Each drive's normaliser
    is derived here from the drive itself (and follows it during a ramp), so the two always
    belong together. The saturation switch changes at once. Audio thread only, after prepare. */
class SmoothedCurveSettings
{
public:
    static constexpr double rampSeconds = 0.02;

    /** Sets the ramp length for the rate; the values jump to the published ones. */
    void prepare(double sampleRate, int oversamplingFactor, const clip_curve::Settings& published);

    /** Once per block, with the values the parameters publish now; normalisers are ignored. */
    void setTargets(const clip_curve::Settings& published);

    bool isMoving() const;
    /** The settings at rest: exactly those a steady parameter gives. */
    const clip_curve::Settings& getTarget() const { return target; }
    /** The ramp from the values now, for the next block. */
    clip_curve::Ramp getRamp() const;
    /** After a block of that many oversampled samples. */
    void advance(int oversampledSamples);

    int getRampSteps() const { return rampSteps; }

private:
    /** One moving value: where it is, and how many steps are left to its target. */
    struct Value
    {
        float current = 0.0f, target = 0.0f;
        int stepsLeft = 0;

        void jumpTo(float value);
        void moveTo(float value, int steps);
        void advance(int steps);
        clip_curve::Line line() const { return {current, target, stepsLeft}; }
    };

    Value threshold, inputGain, positiveDrive, negativeDrive;
    clip_curve::Settings target;
    int rampSteps = 1;
};
