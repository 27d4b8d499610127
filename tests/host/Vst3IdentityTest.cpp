#include <gtest/gtest.h>

#include "HostedPlugin.h"
#include "Vst3Controller.h"

TEST(Vst3Identity, DescribesItselfToTheHost)
{
    const auto description = host_support::describeVst3();
    EXPECT_EQ(description.name, "Ostrel Zorozir");
    EXPECT_EQ(description.manufacturerName, "Ostrel Audio");
    EXPECT_EQ(description.version, OSTREL_PROJECT_VERSION);
    EXPECT_EQ(description.category, "Fx");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(description.pluginFormatName, "VST3");
}

TEST(Vst3Identity, ParametersTextsAndBusesAsAHostSeesThem)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    ASSERT_GE(parameters.size(), 5);
    const char* names[] = {"Threshold", "Input Gain", "Positive Saturation", "Negative Saturation",
                           "Saturate"};
    const char* texts[] = {"+0.00 dB", "+0.00 dB", "0.10", "0.10", "On"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(parameters[i]->getName(100), names[i]);
        EXPECT_EQ(parameters[i]->getCurrentValueAsText(), texts[i]);
    }

    // Saturate is a switch with two states; the others are continuous.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(parameters[i]->isDiscrete(), i == 4) << names[i];
    EXPECT_EQ(parameters[4]->getNumSteps(), 2);

    // A host labels values other than the current one.
    EXPECT_EQ(parameters[0]->getText(0.0f, 100), "-10.00 dB");
    EXPECT_EQ(parameters[1]->getText(1.0f, 100), "+9.00 dB");
    EXPECT_EQ(parameters[4]->getText(0.0f, 100), "Off");

    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(plugin->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST(Vst3Identity, TypedTextSetsTheValue)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);
    auto* threshold = plugin->getParameters()[0];

    const auto normalised = threshold->getValueForText("-6 dB");
    EXPECT_NEAR(normalised, 0.4f, 1e-4f);
    threshold->setValueNotifyingHost(normalised);
    EXPECT_EQ(threshold->getCurrentValueAsText(), "-6.00 dB");
    EXPECT_NEAR(plugin->getParameters()[4]->getValueForText("off"), 0.0f, 1e-6f);
}

TEST(Vst3Identity, AcceptsMatchingLayoutsOnly)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    for (const auto& c : {Case{Set::mono(), Set::mono(), true}, Case{Set::stereo(), Set::stereo(), true},
                          Case{Set::mono(), Set::stereo(), false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(plugin->checkBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Hosts and validators read program names through the unit interface of the VST3 controller;
// JUCE's own hosting does so only when there are several programs, so ask the interface itself.
TEST(Vst3Identity, TheOneProgramHasAName)
{
    const auto controller = host_support::Vst3Controller::create();
    ASSERT_TRUE(controller.isValid());
    const auto names = controller.programNames();
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0], "Default");
}
