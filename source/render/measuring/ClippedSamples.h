#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "ClipCurve.h"

/** How many input samples of the frames [start, start + numFrames) reach the threshold stage above
    the threshold after drive and gain: |drive(x)| > min(threshold, safety limit), sample by
    sample at the input's rate, each sample taken as the processor takes it (NaN as silence). */
long long countClippedSamples(const juce::AudioBuffer<float>& input, int start, int numFrames,
                              const clip_curve::Settings& settings);
