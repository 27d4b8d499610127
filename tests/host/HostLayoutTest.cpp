#include <gtest/gtest.h>

#include "HostAudio.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set input;
    Set output;
    bool accepted;
};

juce::AudioProcessor::BusesLayout layoutOf(const LayoutCase& c)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(c.input);
    layout.outputBuses.add(c.output);
    return layout;
}

const LayoutCase layoutCases[] = {
    {"mono to mono", Set::mono(), Set::mono(), true},
    {"stereo to stereo", Set::stereo(), Set::stereo(), true},
    {"LCR to LCR", Set::createLCR(), Set::createLCR(), true},
    {"quadraphonic to quadraphonic", Set::quadraphonic(), Set::quadraphonic(), true},
    {"5.1 to 5.1", Set::create5point1(), Set::create5point1(), true},
    {"7.1 to 7.1", Set::create7point1(), Set::create7point1(), true},
    {"mono to stereo", Set::mono(), Set::stereo(), false},
    {"stereo to mono", Set::stereo(), Set::mono(), false},
    {"5.1 to stereo", Set::create5point1(), Set::stereo(), false},
    {"stereo to 5.1", Set::stereo(), Set::create5point1(), false},
    // A VST3 host switches buses on and off with activateBus; JUCE's VST3 client keeps that as
    // routing on its side (a disabled input is fed silence, a disabled output dropped) and the
    // plug-in goes on processing its stereo layout.
    {"input disabled", Set::disabled(), Set::stereo(), true},
    {"output disabled", Set::stereo(), Set::disabled(), true},
    {"both disabled", Set::disabled(), Set::disabled(), true},
};

/** Processes a quiet sine on every channel of the current layout into `signal`; false when a
    block came out broken. */
bool processQuietSine(juce::AudioPluginInstance& plugin, host_support::SignalRecorder& signal, int blockSize,
                      int numBlocks)
{
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto processed = signal.process(plugin, blockSize);
        if (!processed)
        {
            ADD_FAILURE() << "block " << block << ": " << processed.message();
            return false;
        }
    }
    return true;
}
} // namespace

// A host offers layouts one by one and keeps the first the plug-in accepts. Accepted layouts
// must then process every channel; a refused one must leave the plug-in as it was.
TEST(HostLayouts, AcceptedLayoutsProcessEveryChannelAndRefusedOnesChangeNothing)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE(c.name);
        auto plugin = host_support::loadVst3(sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
        const auto before = plugin->getBusesLayout();

        EXPECT_EQ(plugin->checkBusesLayoutSupported(layoutOf(c)), c.accepted);
        EXPECT_EQ(plugin->setBusesLayout(layoutOf(c)), c.accepted);
        EXPECT_TRUE(plugin->getBusesLayout() == (c.accepted ? layoutOf(c) : before));

        plugin->prepareToPlay(sampleRate, blockSize);
        EXPECT_EQ(plugin->getLatencySamples(), host_support::expectedLatencySamples());

        const auto numOutputs = plugin->getTotalNumOutputChannels();
        host_support::SignalRecorder signal(numOutputs, sampleRate);
        ASSERT_TRUE(processQuietSine(*plugin, signal, blockSize, 20));

        if (numOutputs > 0 && plugin->getTotalNumInputChannels() == 0)
            EXPECT_EQ(signal.outputPeak(0), 0.0f) << "a disabled input is silence";
        else
            EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f);
    }
}

// A track changes from stereo to mono to surround and back on the same instance; the host
// releases the plug-in, offers the new layout and prepares again.
TEST(HostLayouts, OneInstanceFollowsLayoutChangesBetweenPrepares)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 128;
    auto plugin = host_support::loadVst3(sampleRate, blockSize);
    ASSERT_NE(plugin, nullptr);

    struct Change
    {
        Set input, output;
        bool accepted;
        int channelsAfter;
    };
    const Change changes[] = {{Set::stereo(), Set::stereo(), true, 2},
                              {Set::mono(), Set::mono(), true, 1},
                              {Set::create5point1(), Set::create5point1(), true, 6},
                              {Set::mono(), Set::stereo(), false, 6},
                              {Set::stereo(), Set::stereo(), true, 2}};
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.input.getDescription() + " to " + change.output.getDescription());
        plugin->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(change.input);
        layout.outputBuses.add(change.output);
        EXPECT_EQ(plugin->setBusesLayout(layout), change.accepted);
        ASSERT_EQ(plugin->getTotalNumOutputChannels(), change.channelsAfter);
        ASSERT_EQ(plugin->getTotalNumInputChannels(), change.channelsAfter);

        plugin->prepareToPlay(sampleRate, blockSize);
        host_support::SignalRecorder signal(change.channelsAfter, sampleRate);
        ASSERT_TRUE(processQuietSine(*plugin, signal, blockSize, 16));
        EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f);
    }
}
