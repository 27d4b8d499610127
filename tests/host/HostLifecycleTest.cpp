#include <gtest/gtest.h>

#include "HostAudio.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"

namespace
{
/** Runs a quiet sine through the plug-in for about `seconds` in blocks of blockSize, checking
    every block, and returns the largest deviation from the input delayed by the oversampler. */
float runQuietSine(juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, double seconds)
{
    host_support::SignalRecorder signal(2, sampleRate);
    while (signal.samplesRecorded() < (int) (sampleRate * seconds))
    {
        const auto processed = signal.process(plugin, blockSize);
        if (!processed)
        {
            ADD_FAILURE() << processed.message();
            return 1.0f;
        }
    }
    return signal.deviationFromOversamplerDelay();
}
} // namespace

// A host starts, stops and restarts the engine at other settings, sometimes preparing twice in
// a row; the latency it reads right after each prepare is the one it compensates with.
TEST(HostLifecycle, PrepareReleaseAndPrepareAgainAtOtherSettings)
{
    auto plugin = host_support::loadVst3(44100.0, 512);
    ASSERT_NE(plugin, nullptr);

    struct Step
    {
        double sampleRate;
        int blockSize;
        bool releaseAfter;
    };
    const Step steps[] = {{44100.0, 512, true}, {96000.0, 64, false},  {22050.0, 4096, true},
                          {192000.0, 7, true},  {48000.0, 512, false}, {48000.0, 512, true}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(juce::String(step.sampleRate) + " Hz, " + juce::String(step.blockSize) + " samples");
        plugin->prepareToPlay(step.sampleRate, step.blockSize);
        EXPECT_EQ(plugin->getLatencySamples(), host_support::expectedLatencySamples());
        EXPECT_LT(runQuietSine(*plugin, step.sampleRate, step.blockSize, 0.05), 0.01f);
        if (step.releaseAfter)
            plugin->releaseResources();
    }
}

// reset() is what a host calls on a transport jump; suspension is the host skipping the
// callback. Either way the plug-in goes on processing as before.
TEST(HostLifecycle, ResetAndSuspensionLeaveItProcessing)
{
    auto plugin = host_support::loadVst3(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 256);
    EXPECT_LT(runQuietSine(*plugin, 48000.0, 256, 0.03), 0.01f);

    plugin->reset();
    EXPECT_EQ(plugin->getLatencySamples(), host_support::expectedLatencySamples());
    EXPECT_LT(runQuietSine(*plugin, 48000.0, 256, 0.03), 0.01f);

    plugin->suspendProcessing(true);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::Random random(1);
    host_support::fillNoise(buffer, random, 4.0f);
    host_support::runHostBlock(*plugin, buffer);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);
    plugin->suspendProcessing(false);
    EXPECT_LT(runQuietSine(*plugin, 48000.0, 256, 0.03), 0.01f);
}

// JUCE's VST3 wrapper adds a "Bypass" parameter after the plug-in's own. A bypassed plug-in
// that reports latency must delay its input by that latency, or the host's delay compensation
// shifts the bypassed track against the others. The delay runs during processing too, so the
// dry signal is in place from the first bypassed sample.
TEST(HostBypass, BypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    for (const auto viaProcessBlockBypassed : {false, true})
    {
        SCOPED_TRACE(viaProcessBlockBypassed ? "processBlockBypassed" : "bypass parameter");
        auto plugin = host_support::loadVst3(sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE(bypass, nullptr);
        EXPECT_EQ(plugin->getParameters().indexOf(bypass), 5);
        EXPECT_EQ(bypass->getName(100), "Bypass");

        plugin->prepareToPlay(sampleRate, blockSize);
        const auto latency = plugin->getLatencySamples();
        ASSERT_GT(latency, 0);

        host_support::SignalRecorder signal(2, sampleRate);
        auto runBlocks = [&](int count, bool bypassed)
        {
            for (int block = 0; block < count; ++block)
                ASSERT_TRUE(signal.process(*plugin, blockSize, bypassed && viaProcessBlockBypassed));
        };

        runBlocks(8, false);
        if (!viaProcessBlockBypassed)
            bypass->setValueNotifyingHost(1.0f);
        const auto bypassStart = signal.samplesRecorded();
        runBlocks(8, true);
        EXPECT_GE(bypass->getValue(), 0.5f);

        EXPECT_LT(signal.largestDeviationFromDelayedInput((double) latency, bypassStart), 1.0e-6f)
            << "bypassed output is not the input delayed by " << latency << " samples";

        if (!viaProcessBlockBypassed)
            bypass->setValueNotifyingHost(0.0f);
        runBlocks(8, false);
        EXPECT_LT(bypass->getValue(), 0.5f);
        EXPECT_GT(signal.outputPeak(signal.samplesRecorded() - blockSize), 0.2f);
    }
}
