#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HostAudio.h"
#include "HostedPlugin.h"

namespace
{
constexpr int numPluginParameters = 5;
constexpr int gainIndex = 1;
constexpr int saturateIndex = 4;

/** Peak of a block of a quiet 1 kHz sine run through the plug-in. */
float sinePeakThrough(juce::AudioPluginInstance& plugin, int blockSize, int& phase)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int i = 0; i < blockSize; ++i, ++phase)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample(channel, i, 0.05f * std::sin(0.1309f * (float) phase));
    host_support::runHostBlock(plugin, buffer);
    EXPECT_TRUE(host_support::isFiniteAndWithinFullScale(buffer));
    const auto peak = buffer.getMagnitude(0, blockSize);
    return std::isfinite(peak) ? peak : 1.0f;
}
} // namespace

// A host, a script or a broken automation lane may send any float as a normalised value. None
// of them reaches the signal: the output stays finite and within full scale, and the next valid
// value takes effect as usual.
TEST(HostHostileAutomation, NonFiniteAndOutOfRangeValuesNeverReachTheSignal)
{
    constexpr int blockSize = 256;
    auto plugin = host_support::loadVst3(48000.0, blockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, blockSize);
    auto& parameters = plugin->getParameters();

    // A quiet sine stays a quiet sine whatever a parameter is set to: at most +9 dB of gain after
    // the steepest drive, far from the full-scale garbage a NaN gain would make of it.
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -1.0f, 2.0f};
    int phase = 0;
    for (int index = 0; index < numPluginParameters; ++index)
        for (auto value : hostile)
        {
            parameters[index]->setValue(value);
            for (int block = 0; block < 4; ++block)
                ASSERT_LT(sinePeakThrough(*plugin, blockSize, phase), 0.5f)
                    << "parameter " << index << " set to " << value << ", block " << block;
        }

    // Valid values after all that: saturation off, then -9 dB and +9 dB of input gain scale a
    // quiet sine by 18 dB within a few blocks.
    parameters[saturateIndex]->setValue(0.0f);
    parameters[0]->setValue(1.0f);
    auto settledPeak = [&](float gainValue)
    {
        parameters[gainIndex]->setValue(gainValue);
        float peak = 0.0f;
        for (int block = 0; block < 8; ++block)
            peak = sinePeakThrough(*plugin, blockSize, phase);
        return peak;
    };
    const auto quiet = settledPeak(0.0f);
    const auto loud = settledPeak(1.0f);
    EXPECT_NEAR(quiet, 0.05f * std::pow(10.0f, -9.0f / 20.0f), 0.002f);
    EXPECT_NEAR(loud, 0.05f * std::pow(10.0f, 9.0f / 20.0f), 0.01f);
}
