/*
 * Checks two sides of a plug-in processor: the parameter registry in its state object, and the
 * plain answers it gives a host. The fixture registers five parameters before each test body runs,
 * so the registry tests can compare objects by address and index. Loading is driven through
 * updateStateFromXML, which calls the preset hooks around the work. The processor tests at the end
 * build a bare TestProcessor and call its methods directly.
 */
#include <gtest/gtest.h>

#include "OnOffParameter.h"
#include "TestHelpers.h"
#include "TestProcessor.h"

using ostrel::ArvoAudioParameter;

namespace
{

struct RegistryFixture : ::testing::Test
{
    // Registration order fixes the positions used later: "a" sits at 0 and "c" at 2. The display
    // name is the id in capitals, so a lookup for "C" that matched names instead of ids would be
    // noticed.
    RegistryFixture()
    {
        for (auto id : {"a", "b", "c", "d", "e"})
            processor.state.addAudioParameter(
                new ArvoAudioParameter(id, juce::String(id).toUpperCase(), 0.0f, 0.0f, 1.0f, 0.0f, 1.0f),
                false, false);
    }

    TestProcessor processor;
};

// Stores words rather than a number, so one comparison checks both how often the hooks ran and in
// which order.
struct PresetHookCounter : ostrel::PluginState::Listener
{
    void beforePresetLoaded() override { events.add("before"); }
    void presetLoaded() override { events.add("after"); }
    juce::StringArray events;
};

} // namespace

TEST_F(RegistryFixture, ParametersGetHostIndicesInRegistrationOrder)
{
    const auto& hostParameters = processor.getParameters();
    ASSERT_EQ(hostParameters.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(hostParameters[i]->getParameterIndex(), i);
        // Comparing pointers shows that the host's list and the registry hold the same objects,
        // not copies with equal values.
        EXPECT_EQ(hostParameters[i], processor.state.getParameters()[i]);
    }
}

TEST_F(RegistryFixture, LookupFallsBackToTheDummy)
{
    EXPECT_EQ(&processor.state.getParameter("c"), processor.state.getParameters()[2]);

    // Lookup returns a reference, so a miss has to yield an object and cannot be told by null. Ids
    // are case-sensitive: "C" misses although "c" exists.
    for (auto id : {"unknown", "C", "", "dummy"})
    {
        auto& found = processor.state.getParameter(id);
        EXPECT_EQ(&found, &processor.state.getDummyParameter()) << id;
        EXPECT_EQ(found.parameterID, "dummy");
        EXPECT_EQ(found.getName(100), "dum");
        EXPECT_FLOAT_EQ(found.getDefaultValue(), 0.0f);
        // JUCE leaves the index at -1 until a parameter is added to a processor.
        EXPECT_EQ(found.getParameterIndex(), -1) << "the host never sees the dummy";
    }

    // A second parameter with a used id is accepted, but lookup keeps finding the first. The two
    // flags land on the new object and leave the first one's flags alone.
    auto* duplicate = new ArvoAudioParameter("a", "second a", 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    processor.state.addAudioParameter(duplicate, true, true);
    EXPECT_EQ(&processor.state.getParameter("a"), processor.state.getParameters()[0]);
    EXPECT_TRUE(duplicate->loadSilently);
    EXPECT_TRUE(duplicate->suppressGestures);
    EXPECT_FALSE(processor.state.getParameters()[0]->loadSilently);
}

TEST_F(RegistryFixture, FreshRegistryProperties)
{
    auto& state = processor.state;
    EXPECT_TRUE(state.properties.contains(ostrel::UI_SCALE_RATIO));
    EXPECT_DOUBLE_EQ((double) state.properties[ostrel::UI_SCALE_RATIO], 1.0);
    EXPECT_EQ(juce::String(ostrel::UI_SCALE_RATIO), "uiRatio");
    EXPECT_EQ(state.bankName, "Factory");
    EXPECT_TRUE(state.presetName.isEmpty());
    EXPECT_EQ(state.presetVersion, 0);
#if JUCE_WINDOWS
    // The part of the path before this tail depends on the machine, so just the end is compared.
    EXPECT_TRUE(state.dataFolder.endsWith("ProgramData\\Ostrel Audio")) << state.dataFolder;
#else
    EXPECT_TRUE(state.dataFolder.endsWith("Application Support/Ostrel Audio")) << state.dataFolder;
#endif
    EXPECT_FALSE(state.midiLearnRequested);
    EXPECT_EQ(state.midiLearnParameter, nullptr);
    ASSERT_NE(state.lookAndFeel, nullptr);
    EXPECT_EQ(state.lookAndFeel->getOwner(), &state);
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), state.lookAndFeel.get());
}

TEST_F(RegistryFixture, PopupMenuResultsRecordLearnRequests)
{
    auto& state = processor.state;
    auto& b = state.getParameter("b");

    // Menu result 1 asks to learn and 2 to unlearn; another number such as 7 leaves both flags
    // unset.
    state.popupMenuResult(b, 7);
    EXPECT_FALSE(state.midiLearnRequested);
    EXPECT_FALSE(state.midiUnlearnRequested);

    state.popupMenuResult(b, 1);
    EXPECT_TRUE(state.midiLearnRequested);
    EXPECT_EQ(state.midiLearnParameter, &b);

    // Unlearning uses the same pointer as learning, so the target moves from b to c.
    state.popupMenuResult(state.getParameter("c"), 2);
    EXPECT_TRUE(state.midiUnlearnRequested);
    EXPECT_EQ(state.midiLearnParameter, &state.getParameter("c"));
}

TEST_F(RegistryFixture, RegistryListenersAreKeptOnce)
{
    PresetHookCounter counter;
    processor.state.addListener(&counter);
    // Adding the same listener again has no effect: one load gives two events, not four, and a
    // single removal later silences it.
    processor.state.addListener(&counter);

    // An element with the right tag and no content is enough to run a complete load with both
    // hooks.
    juce::XmlElement document("PluginState");
    processor.state.updateStateFromXML(&document, false);
    EXPECT_EQ(counter.events.joinIntoString(","), "before,after");

    processor.state.removeListener(&counter);
    processor.state.updateStateFromXML(&document, false);
    EXPECT_EQ(counter.events.size(), 2);
}

TEST(ArvoAudioProcessor, AnswersTheHostsSimpleQueries)
{
    TestProcessor processor;
    EXPECT_EQ(processor.getName(), "Ostrel Zorozir");
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // Index 5 lies past the single program, yet it gets the same name as index 0.
    EXPECT_EQ(processor.getProgramName(0), processor.getProgramName(5));
    // Channel names count from one while indices count from zero.
    EXPECT_EQ(processor.getInputChannelName(0), "1");
    EXPECT_EQ(processor.getOutputChannelName(1), "2");
    EXPECT_TRUE(processor.isInputChannelStereoPair(3));
    EXPECT_FALSE(processor.silenceInProducesSilenceOut());
    EXPECT_EQ(processor.uiWidth, 0);
    EXPECT_EQ(processor.uiHeight, 0);

    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabled());

    // The base hook hands the value back unchanged whatever the version; a processor overrides it
    // to convert old values.
    for (auto version : {0, 1, 42})
        EXPECT_FLOAT_EQ(processor.LoadingOldParameterValueFromPreset("any", 0.37f, version), 0.37f);
}

TEST(ArvoAudioProcessor, PresetHooksSuspendProcessing)
{
    TestProcessor processor;
    // Calling the hooks directly shows that they do the suspending themselves. They work as a
    // pair: processing stays suspended until presetLoaded runs.
    processor.beforePresetLoaded();
    EXPECT_TRUE(processor.isSuspended());
    processor.presetLoaded();
    EXPECT_FALSE(processor.isSuspended());
}
