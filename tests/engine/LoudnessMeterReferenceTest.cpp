/*
 * Feeds the same generated stereo signal to the loudness meter and to libebur128, block by block,
 * and requires their integrated loudness to agree within 0.1. One lambda runs the comparison for
 * any generator, which is given a sample index that runs on across blocks, so the signal has no
 * seams.
 */
#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <vector>

#include "Ebu128LoudnessMeter.h"

TEST(LoudnessMeter, AgreesWithLibebur128OnNoiseAndMusicLikeSignals)
{
    const double rate = 48000.0;
    const int seconds = 30;
    juce::Random random(1234);

    auto compare = [&](const char* name, auto&& generator)
    {
        Ebu128LoudnessMeter meter;
        meter.prepareToPlay(rate, 2, 1024, 30);
        auto* reference = ebur128_init(2, (unsigned long) rate, EBUR128_MODE_I);
        juce::AudioBuffer<float> block(2, 1024);
        std::vector<float> interleaved(2048);
        long long index = 0;
        // 30 * 48000 / 1024 is 1406.25, cut to 1406 whole blocks, a little under 30 seconds.
        for (int b = 0; b < seconds * 48000 / 1024; ++b)
        {
            for (int i = 0; i < 1024; ++i, ++index)
                for (int c = 0; c < 2; ++c)
                {
                    // The generator is called once per sample and channel and its value stored in
                    // both layouts. A second call would draw new random numbers, and the two
                    // meters would hear different signals.
                    const auto x = generator(index, c);
                    block.setSample(c, i, x);
                    interleaved[(size_t) (2 * i + c)] = x;
                }
            meter.processBlock(block);
            ebur128_add_frames_float(reference, interleaved.data(), 1024);
        }
        double expected = 0.0;
        ebur128_loudness_global(reference, &expected);
        ebur128_destroy(&reference);
        EXPECT_NEAR(meter.getIntegratedLoudness(), expected, 0.1) << name;
    };

    compare("white noise", [&](long long, int) { return 0.25f * (random.nextFloat() * 2.0f - 1.0f); });

    // A "song": a chord with a slow swell, bursts of noise as drums, and a quiet break.
    compare("music-like",
            [&](long long i, int c)
            {
                const auto t = (double) i / rate;
                const auto swell = 0.5 + 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 0.1 * t);
                double chord = 0.0;
                for (auto f : {110.0, 220.0 * 1.26, 330.0, 440.0 * (c == 0 ? 1.0 : 1.003)})
                    chord += std::sin(2.0 * juce::MathConstants<double>::pi * f * t);
                const auto beat = std::fmod(t, 0.5) < 0.05 ? (random.nextDouble() * 2.0 - 1.0) : 0.0;
                // The break is about 26 dB quieter than the rest, far below the relative gate of
                // 10 LU, so both meters have to leave it out of the result.
                const auto breakdown = (t > 12.0 && t < 16.0) ? 0.05 : 1.0;
                return (float) (breakdown * (0.08 * swell * chord + 0.4 * beat));
            });
}
