#pragma once

#include "FrameSource.h"

/** A programme already in memory (the built-in demo signal, test signals). */
class BufferSource : public FrameSource
{
public:
    BufferSource(juce::AudioBuffer<float> audio, double rate);

    int numChannels() const override;
    double sampleRate() const override;
    juce::int64 declaredFrames() const override;
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;

private:
    juce::AudioBuffer<float> programme;
    double rate;
    int position = 0;
};
