#include <gtest/gtest.h>

#include <map>

#include "HostAudio.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"

namespace
{
/** Runs `sizes` blocks of a quiet sine, then loud noise, checking every block; returns the
    recorder so the caller can compare output and delayed input. */
host_support::SignalRecorder runSizes(juce::AudioPluginInstance& plugin, double sampleRate,
                                      const std::vector<int>& sizes)
{
    host_support::SignalRecorder signal(2, sampleRate);
    for (size_t call = 0; call < sizes.size(); ++call)
        EXPECT_TRUE(signal.process(plugin, sizes[call]))
            << "call " << call << " of " << sizes[call] << " samples";

    juce::Random random(9);
    for (size_t call = 0; call < sizes.size(); call += 4)
    {
        juce::AudioBuffer<float> buffer(2, sizes[call]);
        host_support::fillNoise(buffer, random, 8.0f);
        host_support::runHostBlock(plugin, buffer);
        EXPECT_TRUE(host_support::isFiniteAndWithinFullScale(buffer)) << "noise call " << call;
    }
    return signal;
}
} // namespace

// An LV2 host knows plug-ins by URI, found by scanning folders that hold bundles; the path of
// the bundle itself, which a VST3 host takes, is no identifier to it.
TEST(Lv2Host, FindsThePluginByScanningTheFolderThatHoldsTheBundle)
{
    juce::LV2PluginFormat format;
    const auto description = host_support::describeLv2(format);
    EXPECT_EQ(description.fileOrIdentifier, host_support::lv2PluginUri);
    EXPECT_EQ(description.name, "Ostrel Zorozir");
    EXPECT_EQ(description.pluginFormatName, "LV2");
    EXPECT_EQ(description.numInputChannels, 2);
    EXPECT_EQ(description.numOutputChannels, 2);
}

// Every parameter must reach an LV2 host under its own URI, or the host can show and automate
// only one of them.
TEST(Lv2Host, ShowsTheFiveParameters)
{
    auto plugin = host_support::loadLv2();
    ASSERT_NE(plugin, nullptr);

    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        if (parameter != plugin->getBypassParameter())
            names.add(parameter->getName(100));
    // JUCE's LV2 host lists parameters in the order of their URIs, not the plug-in's.
    names.sort(false);
    EXPECT_EQ(names.joinIntoString(", ").toStdString(),
              "Input Gain, Negative Saturation, Positive Saturation, Saturate, Threshold");
}

TEST(Lv2Host, ProcessesStereoWithinFullScaleAndReportsItsLatency)
{
    auto plugin = host_support::loadLv2(48000.0, 512);
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getTotalNumInputChannels(), 2);
    ASSERT_EQ(plugin->getTotalNumOutputChannels(), 2);
    plugin->prepareToPlay(48000.0, 512);

    const auto signal = runSizes(*plugin, 48000.0, std::vector<int>(20, 512));
    // LV2 reports latency through an output port, so the host knows it after the first block.
    EXPECT_EQ(plugin->getLatencySamples(), host_support::expectedLatencySamples());
    EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f);
}

// A host may pass blocks longer than the maximum it announced; the plug-in must cope with blocks
// longer than it was prepared for.
TEST(Lv2Host, BlocksOfEverySizeIncludingLargerThanPrepared)
{
    auto plugin = host_support::loadLv2(44100.0, 256);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(44100.0, 256);

    std::vector<int> sizes{0, 1, 256, 257, 1000, 0, 4096, 7, 513};
    juce::Random random(17);
    while (sizes.size() < 60)
        sizes.push_back(random.nextInt(1500));

    const auto signal = runSizes(*plugin, 44100.0, sizes);
    EXPECT_LT(signal.deviationFromOversamplerDelay(), 0.01f);
}

// The LV2 host bypasses through the plug-in's "enabled" port; the dry signal keeps the latency.
TEST(Lv2Host, BypassedOutputIsTheInputDelayedByTheLatency)
{
    auto plugin = host_support::loadLv2(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    plugin->prepareToPlay(48000.0, 256);

    host_support::SignalRecorder signal(2, 48000.0);
    for (int block = 0; block < 16; ++block)
    {
        if (block == 8)
            bypass->setValueNotifyingHost(1.0f);
        ASSERT_TRUE(signal.process(*plugin, 256));
    }
    EXPECT_LT(signal.largestDeviationFromDelayedInput(host_support::expectedLatencySamples(), 8 * 256),
              1.0e-6f);
}

namespace
{
/** The host's view of the five parameters' normalised values, by name (JUCE's LV2 host orders
    parameters by URI). */
std::map<juce::String, float> hostValues(juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values;
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            values[parameter->getName(100)] = parameter->getValue();
    return values;
}

/** The host's values near the expected ones: they went through real units and back (and the
    saturations' minimum is a float step below 0.1). */
void expectValuesNear(const std::map<juce::String, float>& values, const std::map<juce::String, float>& expected)
{
    ASSERT_EQ(values.size(), expected.size());
    for (const auto& [name, value] : expected)
        EXPECT_NEAR(values.at(name), value, 1.0e-6f) << name;
}

void runSilentBlock(juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    host_support::runHostBlock(plugin, buffer);
}
} // namespace

// An LV2 host keeps the parameter values in the plug-in's control ports: a new instance starts at
// the defaults, a restored state brings the values back, and Saturate shows as a switch.
TEST(Lv2Host, HostLearnsTheStartingAndTheRestoredValues)
{
    auto plugin = host_support::loadLv2(48000.0, 256);
    auto source = host_support::loadLv2(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(source, nullptr);
    plugin->prepareToPlay(48000.0, 256);
    source->prepareToPlay(48000.0, 256);
    runSilentBlock(*plugin);

    const std::map<juce::String, float> defaults{{"Threshold", 1.0f},
                                                 {"Input Gain", 0.5f},
                                                 {"Positive Saturation", 0.0f},
                                                 {"Negative Saturation", 0.0f},
                                                 {"Saturate", 1.0f}};
    expectValuesNear(hostValues(*plugin), defaults);

    // Another instance's state, saved after its host set every value, loaded into the first.
    const std::map<juce::String, float> chosen{{"Threshold", 0.25f},
                                               {"Input Gain", 0.75f},
                                               {"Positive Saturation", 0.5f},
                                               {"Negative Saturation", 1.0f},
                                               {"Saturate", 0.0f}};
    for (auto* parameter : source->getParameters())
        if (chosen.count(parameter->getName(100)) != 0)
        {
            parameter->setValue(chosen.at(parameter->getName(100)));
            EXPECT_EQ(parameter->isBoolean(), parameter->getName(100) == "Saturate");
        }
    runSilentBlock(*source);
    juce::MemoryBlock saved;
    source->getStateInformation(saved);

    plugin->setStateInformation(saved.getData(), (int) saved.getSize());
    runSilentBlock(*plugin);
    expectValuesNear(hostValues(*plugin), chosen);
}
