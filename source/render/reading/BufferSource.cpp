#include "BufferSource.h"

BufferSource::BufferSource(juce::AudioBuffer<float> audio, double sampleRateInHz)
    : programme(std::move(audio))
    , rate(sampleRateInHz)
{
}

int BufferSource::numChannels() const
{
    return programme.getNumChannels();
}

double BufferSource::sampleRate() const
{
    return rate;
}

juce::int64 BufferSource::declaredFrames() const
{
    return programme.getNumSamples();
}

int BufferSource::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    const auto count = juce::jmin(numFrames, programme.getNumSamples() - position);
    for (int channel = 0; channel < programme.getNumChannels(); ++channel)
        buffer.copyFrom(channel, 0, programme, channel, position, count);
    position += count;
    return count;
}

bool BufferSource::rewind()
{
    position = 0;
    return true;
}
