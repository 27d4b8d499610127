#pragma once

#include <cmath>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace host_support
{

/** One audio callback as JUCE's AudioProcessorPlayer makes it: under the plug-in's callback
    lock, silence instead of a call while the host has suspended the plug-in. */
inline void runHostBlock(juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer,
                         bool bypassed = false)
{
    juce::MidiBuffer midi;
    const juce::ScopedLock lock(plugin.getCallbackLock());

    if (plugin.isSuspended())
        buffer.clear();
    else if (bypassed)
        plugin.processBlockBypassed(buffer, midi);
    else
        plugin.processBlock(buffer, midi);
}

/** Every sample a number, and none beyond full scale. */
inline ::testing::AssertionResult isFiniteAndWithinFullScale(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(samples[i]) || std::abs(samples[i]) > 1.0f)
                return ::testing::AssertionFailure()
                       << "channel " << channel << " sample " << i << " is " << samples[i]
                       << " in a block of " << buffer.getNumSamples();
    }
    return ::testing::AssertionSuccess();
}

/** Delay of the plug-in's oversampler in samples at the host's rate: three 2x half-band FIR
    equiripple stages at maximum quality, fractional delay kept. */
inline double oversamplerDelay(int numChannels = 2)
{
    juce::dsp::Oversampling<float> oversampler(
        (size_t) numChannels, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    return (double) oversampler.getLatencyInSamples();
}

/** The latency the plug-in reports: the oversampler's delay truncated to whole samples. */
inline int expectedLatencySamples()
{
    return (int) (float) oversamplerDelay();
}

/** Loud noise that drives every stage of the chain into clipping. */
inline void fillNoise(juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, level * (2.0f * random.nextFloat() - 1.0f));
}

} // namespace host_support
