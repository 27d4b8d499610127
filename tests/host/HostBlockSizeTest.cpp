#include <gtest/gtest.h>

#include <tuple>

#include "HostAudio.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"

namespace
{
using RateAndBlockSize = std::tuple<double, int>;

class HostBlockSizes : public ::testing::TestWithParam<RateAndBlockSize>
{
};

// At every rate and block size a host may choose: the output stays finite and within full
// scale, the plug-in reports its latency at once, and a quiet sine comes out as the input
// delayed by exactly the oversampler's delay, through empty blocks in between.
TEST_P(HostBlockSizes, QuietSineComesOutDelayedAndLoudNoiseStaysWithinFullScale)
{
    const auto [sampleRate, blockSize] = GetParam();
    auto plugin = host_support::loadVst3(sampleRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(sampleRate, blockSize);
    EXPECT_EQ(plugin->getLatencySamples(), host_support::expectedLatencySamples());

    host_support::SignalRecorder signal(2, sampleRate);
    const auto totalSamples = juce::jmax((int) (sampleRate * 0.05), 4 * blockSize);
    int call = 0;
    while (signal.samplesRecorded() < totalSamples)
    {
        ++call;
        ASSERT_TRUE(signal.process(*plugin, call % 5 == 0 ? 0 : blockSize)) << "call " << call;
    }
    EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f);
    EXPECT_GT(signal.outputPeak(host_support::expectedLatencySamples() * 2), 0.45f);

    juce::Random random(blockSize);
    for (int block = 0; block < juce::jmax(4, 2048 / blockSize); ++block)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        host_support::fillNoise(buffer, random, 8.0f);
        host_support::runHostBlock(*plugin, buffer);
        ASSERT_TRUE(host_support::isFiniteAndWithinFullScale(buffer)) << "noise block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndSizes, HostBlockSizes,
                         ::testing::Combine(::testing::Values(22050.0, 44100.0, 48000.0, 88200.0, 96000.0,
                                                              176400.0, 192000.0),
                                            ::testing::Values(1, 7, 64, 512, 4096)),
                         [](const ::testing::TestParamInfo<RateAndBlockSize>& info)
                         {
                             return std::to_string((int) std::get<0>(info.param)) + "Hz_" +
                                    std::to_string(std::get<1>(info.param)) + "samples";
                         });

// Hosts that follow the transport or a tempo map hand over a different number of samples on
// every call, up to the size announced in prepareToPlay. (Larger blocks are for the LV2 suite:
// JUCE's VST3 client copies every block into scratch buffers of the announced size, so a VST3
// host must never exceed it.)
TEST(HostVaryingBlockSizes, ADifferentSizeOnEveryCallKeepsTheSignalIntact)
{
    const RateAndBlockSize setups[] = {{44100.0, 1024}, {96000.0, 333}};
    for (const auto& [sampleRate, maximumBlockSize] : setups)
    {
        auto plugin = host_support::loadVst3(sampleRate, maximumBlockSize);
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(sampleRate, maximumBlockSize);

        host_support::SignalRecorder signal(2, sampleRate);
        juce::Random random(42);
        int call = 0;
        for (const auto size : {0, 1, maximumBlockSize, 0, maximumBlockSize - 1, 2})
            ASSERT_TRUE(signal.process(*plugin, size)) << "call " << ++call;
        while (signal.samplesRecorded() < (int) (sampleRate * 0.1))
        {
            const auto size = random.nextInt(maximumBlockSize + 1);
            ASSERT_TRUE(signal.process(*plugin, size)) << "call " << ++call << " of " << size << " samples";
        }
        EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f) << sampleRate << " Hz";
    }
}

} // namespace
