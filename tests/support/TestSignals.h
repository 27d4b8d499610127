#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace testing_support
{

enum class TestSignal
{
    whiteNoise, // uniform in [-1, 1)
    squareWave, // full scale, 997 Hz, with a phase offset per channel
    sineSweep,  // full scale, exponential from 20 Hz to 20 kHz over the buffer
};

inline const char* nameOf(TestSignal signal)
{
    switch (signal)
    {
        case TestSignal::whiteNoise:
            return "white noise";
        case TestSignal::squareWave:
            return "square wave";
        case TestSignal::sineSweep:
            return "sine sweep";
    }
    return "";
}

/** A signal that exercises the filters: broadband, full-scale steps, or every frequency in turn. */
inline juce::AudioBuffer<float> makeTestSignal(TestSignal signal, int channels, int samples,
                                               double sampleRate, int seed = 1)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    juce::Random random(seed);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto duration = samples / sampleRate;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const auto t = i / sampleRate;
            float x = 0.0f;
            switch (signal)
            {
                case TestSignal::whiteNoise:
                    x = random.nextFloat() * 2.0f - 1.0f;
                    break;
                case TestSignal::squareWave:
                    x = std::fmod(997.0 * t + 0.25 * c, 1.0) < 0.5 ? 1.0f : -1.0f;
                    break;
                case TestSignal::sineSweep:
                {
                    // Phase of an exponential sweep: 20 Hz to 20 kHz over the whole buffer.
                    const auto rate = std::log(1000.0) / duration;
                    x = (float) std::sin(twoPi * 20.0 * (std::exp(rate * t) - 1.0) / rate + 0.5 * c);
                    break;
                }
            }
            buffer.setSample(c, i, x);
        }
    return buffer;
}

/** A sine of the given peak amplitude, the same on every channel. */
inline juce::AudioBuffer<float> makeSine(int channels, int samples, double sampleRate, double frequency,
                                         float amplitude)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        const auto x =
            amplitude * (float) std::sin(juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        for (int c = 0; c < channels; ++c)
            buffer.setSample(c, i, x);
    }
    return buffer;
}

} // namespace testing_support
