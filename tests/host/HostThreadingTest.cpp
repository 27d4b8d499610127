/*
 * Uses the hosted plug-in from several threads at once, as a host does, and checks that no block
 * breaks and that the values set take effect. Where a BlockRunner is used, a worker thread writes
 * parameters or states meanwhile, and the main thread pumps messages until an atomic flag reports
 * the worker done. The order there is fixed: prepare, start the runner, join the worker, stop the
 * runner, then judge the run. The other tests call the plug-in directly, from one thread or from
 * one thread per instance.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BlockRunner.h"
#include "HostAudio.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"
#include "Watchdog.h"

namespace
{
using namespace std::chrono_literals;

constexpr int numPluginParameters = 5;

// A run without a single block would have no broken ones either, so the minimum count keeps the
// second check from passing on nothing.
void expectCleanRun(const host_support::BlockRunner& runner, int minimumBlocks)
{
    EXPECT_GE(runner.blocks(), minimumBlocks);
    EXPECT_EQ(runner.brokenBlocks(), 0) << runner.firstFault();
}

/** Sets all five parameters through the host. */
void setParameters(juce::AudioPluginInstance& plugin, const float (&values)[numPluginParameters])
{
    for (int i = 0; i < numPluginParameters; ++i)
        plugin.getParameters()[i]->setValueNotifyingHost(values[i]);
}
} // namespace

// A host's automation thread writes parameters while the audio thread runs blocks; the host's
// editor thread reads the texts at the same time.
TEST(HostThreads, AutomationFromAnotherThreadWhileBlocksRun)
{
    // Declared first and so destroyed last: it still stands while the thread is joined and the
    // plug-in is released.
    const host_support::Watchdog watchdog("automation from another thread", 20s);
    auto plugin = host_support::loadVst3(48000.0, 128);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 128);

    host_support::BlockRunner audio(*plugin, 128);
    std::atomic<bool> automationDone{false};
    std::thread automation(
        [&]
        {
            juce::Random random(7);
            const auto end = juce::Time::getMillisecondCounter() + 300;
            // Runs for at least 300 ms and at least 200 rounds, whichever takes longer, so that a
            // slow machine still writes each parameter 40 times.
            for (int round = 0; juce::Time::getMillisecondCounter() < end || round < 200; ++round)
            {
                auto* parameter = plugin->getParameters()[round % numPluginParameters];
                parameter->setValue(random.nextFloat());
                // 16 and 5 share no factor, so the text reads move through the parameters: rounds
                // 0, 16, 32, 48 and 64 reach parameters 0, 1, 2, 3 and 4.
                if (round % 16 == 0)
                    parameter->getText(random.nextFloat(), 32);
            }
            automationDone = true;
        });

    // The main thread pumps messages instead of blocking in join at once, so that work posted to
    // the message thread is handled during the run.
    EXPECT_TRUE(host_support::pumpMessagesUntil([&] { return automationDone.load(); }, 10000));
    automation.join();
    audio.stop();
    expectCleanRun(audio, 10);
}

// Hosts apply sample-accurate automation on the audio thread right before each block. The
// values must reach the signal: with saturation off, -9 dB of input gain scales a quiet sine.
TEST(HostThreads, AutomationFromInsideTheAudioCallback)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 64;
    auto plugin = host_support::loadVst3(sampleRate, blockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(sampleRate, blockSize);
    auto& parameters = plugin->getParameters();

    juce::Random random(3);
    for (int block = 0; block < 400; ++block)
    {
        for (int i = 0; i < numPluginParameters; ++i)
            parameters[i]->setValue(random.nextFloat());
        juce::AudioBuffer<float> buffer(2, blockSize);
        host_support::fillNoise(buffer, random, 2.0f);
        host_support::runHostBlock(*plugin, buffer);
        ASSERT_TRUE(host_support::isFiniteAndWithinFullScale(buffer)) << "block " << block;
    }

    // threshold 0 dB, gain -9 dB, drives at their minimum, saturation off
    const float quiet[numPluginParameters] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    host_support::SignalRecorder signal(2, sampleRate, 0.2f);
    for (int block = 0; block < 40; ++block)
    {
        if (block == 0)
            setParameters(*plugin, quiet);
        ASSERT_TRUE(signal.process(*plugin, blockSize));
    }
    const auto gain = juce::Decibels::decibelsToGain(-9.0f);
    // The chain ramps the gain and threshold to their new values over 20 ms.
    const auto settle = host_support::expectedLatencySamples() * 2 + (int) (0.02 * sampleRate);
    // -9 dB is a factor of about 0.355, so the expected peak is about 0.071. Of the 2560 recorded
    // samples, 882 for the ramp and twice the latency are skipped; the rest must hold a whole
    // cycle of a sine, 490 samples at 90 Hz.
    EXPECT_NEAR(signal.outputPeak(settle), 0.2f * gain, 0.005f);
}

// A host saves the project (and an undo step restores an older state) while the song plays.
TEST(HostThreads, StateSavedAndRestoredWhileBlocksRun)
{
    const host_support::Watchdog watchdog("state save and restore while processing", 20s);
    auto plugin = host_support::loadVst3(48000.0, 256);
    ASSERT_NE(plugin, nullptr);

    const float valuesA[numPluginParameters] = {0.25f, 0.75f, 0.5f, 0.1f, 0.0f};
    const float valuesB[numPluginParameters] = {0.9f, 0.2f, 0.05f, 0.95f, 1.0f};
    // Both states are saved before the runner starts. Every value differs between them, so each
    // load in the loop changes all five parameters.
    juce::MemoryBlock stateA, stateB;
    setParameters(*plugin, valuesA);
    plugin->getStateInformation(stateA);
    setParameters(*plugin, valuesB);
    plugin->getStateInformation(stateB);
    plugin->prepareToPlay(48000.0, 256);

    host_support::BlockRunner audio(*plugin, 256);
    std::atomic<bool> stateDone{false};
    std::atomic<int> unreadableSaves{0};
    std::thread stateThread(
        [&]
        {
            const auto end = juce::Time::getMillisecondCounter() + 300;
            for (int round = 0; juce::Time::getMillisecondCounter() < end || round < 20; ++round)
            {
                const auto& state = round % 2 == 0 ? stateA : stateB;
                plugin->setStateInformation(state.getData(), (int) state.getSize());
                juce::MemoryBlock saved;
                plugin->getStateInformation(saved);
                // Parses the host's outer document, not the plug-in's document inside it. Failures
                // are counted here and reported once after the join.
                if (juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int) saved.getSize()) == nullptr)
                    ++unreadableSaves;
            }
            stateDone = true;
        });

    EXPECT_TRUE(host_support::pumpMessagesUntil([&] { return stateDone.load(); }, 10000));
    stateThread.join();
    EXPECT_EQ(unreadableSaves, 0);

    // The last restore wins, and the plug-in is not left suspended by a load.
    plugin->setStateInformation(stateA.getData(), (int) stateA.getSize());
    // The condition is never true, so this pumps messages for the full 50 ms and lets anything the
    // load has posted arrive before blocks are counted.
    host_support::pumpMessagesUntil([] { return false; }, 50);
    const auto blocksBefore = audio.blocks();
    EXPECT_TRUE(host_support::pumpMessagesUntil([&] { return audio.blocks() > blocksBefore + 10; }, 5000));
    audio.stop();
    expectCleanRun(audio, 10);
    for (int i = 0; i < numPluginParameters; ++i)
        EXPECT_NEAR(plugin->getParameters()[i]->getValue(), valuesA[i], 1.0e-5f) << "parameter " << i;

    host_support::SignalRecorder signal(2, 48000.0);
    for (int block = 0; block < 10; ++block)
        ASSERT_TRUE(signal.process(*plugin, 256));
    EXPECT_GT(signal.outputPeak(host_support::expectedLatencySamples() * 2), 0.1f);
}

// Several tracks each hold an instance, each processed on its own thread, while the user
// inserts and removes another instance on the message thread.
TEST(HostThreads, SeveralInstancesProcessAtOnce)
{
    const host_support::Watchdog watchdog("several instances", 20s);
    struct Track
    {
        double sampleRate;
        int blockSize;
    };
    const Track tracks[] = {{44100.0, 64}, {48000.0, 512}, {96000.0, 7}, {192000.0, 256}};

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (const auto& track : tracks)
    {
        plugins.push_back(host_support::loadVst3(track.sampleRate, track.blockSize));
        ASSERT_NE(plugins.back(), nullptr);
        plugins.back()->prepareToPlay(track.sampleRate, track.blockSize);
    }

    std::vector<std::unique_ptr<host_support::SignalRecorder>> signals;
    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    std::atomic<int> brokenBlocks{0};
    for (size_t t = 0; t < plugins.size(); ++t)
    {
        signals.push_back(std::make_unique<host_support::SignalRecorder>(2, tracks[t].sampleRate));
        threads.emplace_back(
            [&, t]
            {
                auto& signal = *signals[t];
                // A tenth of a second at the track's own rate, rounded up to whole blocks: 4410
                // samples take 69 blocks of 64, 9600 take 1372 blocks of 7.
                while (signal.samplesRecorded() < (int) (tracks[t].sampleRate * 0.1))
                    if (!signal.process(*plugins[t], tracks[t].blockSize))
                        ++brokenBlocks;
                ++finished;
            });
    }

    // Each pass loads an instance, runs one silent block and destroys the instance at the closing
    // brace. The loop ends when every track is done or after 20 passes.
    for (int inserted = 0; finished < (int) plugins.size() && inserted < 20; ++inserted)
    {
        auto extra = host_support::loadVst3(48000.0, 128);
        ASSERT_NE(extra, nullptr);
        extra->prepareToPlay(48000.0, 128);
        juce::AudioBuffer<float> buffer(2, 128);
        buffer.clear();
        host_support::runHostBlock(*extra, buffer);
    }
    EXPECT_TRUE(host_support::pumpMessagesUntil([&] { return finished == (int) plugins.size(); }, 10000));
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(brokenBlocks, 0);
    // Each output is compared with its own delayed input, so samples mixed up between instances
    // would show even where no block is out of range. The limit of 0.01 is 2% of the sine's
    // amplitude of 0.5.
    for (size_t t = 0; t < signals.size(); ++t)
        EXPECT_LT(signals[t]->deviationFromOversamplerDelay(), 0.01f) << tracks[t].sampleRate << " Hz";
}
