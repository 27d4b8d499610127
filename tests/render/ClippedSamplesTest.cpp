// The count of samples that reach the clipper skips groups of quiet samples without the drive
// stage; it must give the count of the plain test of every sample, for every setting.
#include <gtest/gtest.h>

#include "ClippedSamples.h"

namespace
{
long long countEverySample(const juce::AudioBuffer<float>& input, const clip_curve::Settings& settings)
{
    const auto limit = juce::jmin(settings.threshold, clip_curve::safetyLimit);
    long long clipped = 0;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = clip_curve::sanitisedInput(input.getSample(channel, i));
            const auto driven =
                settings.saturationEnabled ? clip_curve::drive(x, settings) : x * settings.inputGain;
            clipped += std::abs(driven) > limit ? 1 : 0;
        }
    return clipped;
}

clip_curve::Settings settingsOf(bool saturate, float positive, float negative, float gainDb,
                                float thresholdDb)
{
    clip_curve::Settings settings;
    settings.saturationEnabled = saturate;
    settings.positiveDrive = positive;
    settings.negativeDrive = negative;
    settings.positiveNormaliser = clip_curve::normaliserFor(positive);
    settings.negativeNormaliser = clip_curve::normaliserFor(negative);
    settings.inputGain = juce::Decibels::decibelsToGain(gainDb);
    settings.threshold = juce::Decibels::decibelsToGain(thresholdDb);
    return settings;
}
} // namespace

TEST(ClippedSamples, TheSameCountAsTestingEverySample)
{
    // Two channels: a slow ramp through every magnitude up to twice full scale, finely enough to
    // cross each setting's boundary sample by sample, and noise of a few levels with odd values.
    constexpr int length = 200003; // not a whole number of groups
    juce::AudioBuffer<float> input(2, length);
    juce::Random random(7);
    for (int i = 0; i < length; ++i)
    {
        input.setSample(0, i, (i % 2 == 0 ? 1.0f : -1.0f) * 2.0f * (float) i / (float) length);
        const auto level = (i / 20000) % 4 == 0 ? 0.05f : (i / 20000) % 4 == 1 ? 0.5f : 1.2f;
        input.setSample(1, i, level * (2.0f * random.nextFloat() - 1.0f));
    }
    // What a damaged float file may hold; the processor takes NaN as silence.
    input.setSample(1, 17, std::numeric_limits<float>::quiet_NaN());
    input.setSample(1, 33, std::numeric_limits<float>::infinity());
    input.setSample(1, 49, -std::numeric_limits<float>::denorm_min());

    struct Case
    {
        bool saturate;
        float positive, negative, gainDb, thresholdDb;
    };
    const Case cases[] = {
        {true, 0.1f, 0.1f, 0.0f, 0.0f},    {true, 0.1f, 0.1f, 0.0f, -10.0f},  {true, 2.0f, 0.1f, 9.0f, -3.0f},
        {true, 0.3f, 1.7f, -9.0f, -6.0f},  {true, 1.0f, 1.0f, 3.5f, -0.5f},   {false, 0.1f, 0.1f, 0.0f, 0.0f},
        {false, 2.0f, 2.0f, 9.0f, -10.0f}, {false, 0.1f, 0.1f, -9.0f, -1.0f},
    };
    for (const auto& c : cases)
    {
        const auto settings = settingsOf(c.saturate, c.positive, c.negative, c.gainDb, c.thresholdDb);
        const auto expected = countEverySample(input, settings);
        EXPECT_EQ(countClippedSamples(input, 0, length, settings), expected)
            << "saturate " << c.saturate << ", drives " << c.positive << "/" << c.negative << ", gain "
            << c.gainDb << " dB, threshold " << c.thresholdDb << " dB";
        EXPECT_GT(expected, 0) << "every case clips some samples";
        // A piece from inside the buffer, as the picture counts it second by second.
        const juce::AudioBuffer<float> window(input.getArrayOfWritePointers(), 2, 1001, 50000);
        EXPECT_EQ(countClippedSamples(input, 1001, 50000, settings), countEverySample(window, settings));
    }
}
