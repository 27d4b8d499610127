#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Receives the processor's input on the audio thread. */
class InputAudioListener
{
public:
    virtual ~InputAudioListener() = default;
    virtual void updateInput(juce::AudioBuffer<float>& buffer, int numSamples) = 0;
};

/** Receives the envelope of the processor's output on the audio thread; must not block. */
class OutputAudioListener
{
public:
    virtual ~OutputAudioListener() = default;
    virtual void updateOutput(juce::AudioBuffer<float>& buffer, int numSamples) = 0;
};
