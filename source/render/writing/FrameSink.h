#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Where rendered frames go, in order. */
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    /** False when the frames could not be kept (a full disk); the render stops then. */
    virtual bool write(const juce::AudioBuffer<float>& buffer, int start, int numFrames) = 0;
};
