#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "HostAudio.h"

namespace host_support
{

/** Feeds a plug-in one continuous low sine per channel, block after block, and keeps what went
    in and what came out, so that the output can be compared with the delayed input. The
    frequencies are low enough that a fraction of a sample of delay is within tolerance of
    linear interpolation at every host rate. */
class SignalRecorder
{
public:
    SignalRecorder(int numChannels, double sampleRateToUse, float amplitudeToUse = 0.5f)
        : sampleRate(sampleRateToUse)
        , amplitude(amplitudeToUse)
        , inputs((size_t) numChannels)
        , outputs((size_t) numChannels)
    {
    }

    /** Writes the next buffer.getNumSamples() samples of every channel's sine. */
    void fillNext(juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto frequency = 60.0 + 30.0 * channel;
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto time = (double) (written + i) / sampleRate;
                const auto sample =
                    (float) (amplitude * std::sin(juce::MathConstants<double>::twoPi * frequency * time));
                buffer.setSample(channel, i, sample);
                if (channel < (int) inputs.size())
                    inputs[(size_t) channel].push_back(sample);
            }
        }
        written += buffer.getNumSamples();
    }

    /** One host callback of numSamples: the next stretch of the sines goes through the plug-in
        and the output is kept. Fails when the output is not finite and within full scale. */
    ::testing::AssertionResult process(juce::AudioProcessor& plugin, int numSamples, bool bypassed = false)
    {
        const auto numChannels = juce::jmax(plugin.getTotalNumInputChannels(),
                                            plugin.getTotalNumOutputChannels(), (int) outputs.size());
        juce::AudioBuffer<float> buffer(numChannels, numSamples);
        fillNext(buffer);
        runHostBlock(plugin, buffer, bypassed);
        recordOutput(buffer);
        return isFiniteAndWithinFullScale(buffer);
    }

    void recordOutput(const juce::AudioBuffer<float>& buffer)
    {
        for (size_t channel = 0; channel < outputs.size(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                outputs[channel].push_back(buffer.getSample((int) channel, i));
    }

    /** Largest difference between an output sample and the input delayed by delaySamples
        (interpolated between samples), ignoring the first settleSamples outputs. */
    float largestDeviationFromDelayedInput(double delaySamples, int settleSamples) const
    {
        float largest = 0.0f;
        for (size_t channel = 0; channel < outputs.size(); ++channel)
            for (size_t i = (size_t) settleSamples; i < outputs[channel].size(); ++i)
                largest = juce::jmax(
                    largest, std::abs(outputs[channel][i] - inputAt(channel, (double) i - delaySamples)));
        return largest;
    }

    /** The same, for the delay of the plug-in's oversampler, once its filters have settled. */
    float deviationFromOversamplerDelay() const
    {
        return largestDeviationFromDelayedInput(oversamplerDelay(), expectedLatencySamples() * 2 + 16);
    }

    /** Largest absolute output sample after settleSamples, over all channels. */
    float outputPeak(int settleSamples) const
    {
        float peak = 0.0f;
        for (const auto& channel : outputs)
            for (size_t i = (size_t) settleSamples; i < channel.size(); ++i)
                peak = juce::jmax(peak, std::abs(channel[i]));
        return peak;
    }

    int samplesRecorded() const { return outputs.empty() ? 0 : (int) outputs[0].size(); }

private:
    float inputAt(size_t channel, double position) const
    {
        if (position < 0.0)
            return 0.0f;
        const auto index = (size_t) position;
        const auto fraction = (float) (position - (double) index);
        const auto& samples = inputs[channel];
        const auto next = index + 1 < samples.size() ? samples[index + 1] : samples[index];
        return samples[index] + fraction * (next - samples[index]);
    }

    double sampleRate;
    float amplitude;
    long long written = 0;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
};

} // namespace host_support
