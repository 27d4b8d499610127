/*
 * Checks how plug-in state is written to an XML document and read back: parameter values, names,
 * the version hook and the sequencer's steps. Each test changes a three-parameter processor or
 * loads a short text into it, then compares the written string or the stored values. Values are
 * normalised to 0..1 throughout. The fixture listens to the state, so a load that was refused can
 * be told from one that ran.
 */
#include <gtest/gtest.h>

#include "DecibelsParameter.h"
#include "OnOffParameter.h"
#include "TestHelpers.h"
#include "TestProcessor.h"

using ostrel::ArvoAudioParameter;

namespace
{
/** A processor with three parameters, as small as a document test needs. */
class DocumentProcessor : public TestProcessor
{
public:
    // The defaults sit at known ends of their ranges: threshold's 0 is the top of -10..0 and
    // normalises to 1, drive's 0.1 is its minimum and gives 0, and on starts at 1. Later
    // expectations rest on these numbers.
    DocumentProcessor()
    {
        state.addAudioParameter(
            new ostrel::DecibelsParameter("threshold", "Threshold", 0.0f, -10.0f, 0.0f, 0.0f, 1.0f), false,
            false);
        state.addAudioParameter(new ArvoAudioParameter("drive", "Drive", 0.1f, 0.1f, 2.0f, 0.0f, 1.0f), false,
                                false);
        state.addAudioParameter(new ostrel::OnOffParameter("on", "On", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), false,
                                false);
    }

    // Logs each call as id@version=value and returns the value untouched, so recording does not
    // alter what is loaded.
    float LoadingOldParameterValueFromPreset(const juce::String& id, float value, int version) override
    {
        hookCalls.add(id + "@" + juce::String(version) + "=" + juce::String(value));
        return value;
    }

    juce::StringArray hookCalls;
};

struct Notifications : ostrel::PluginState::Listener
{
    void beforePresetLoaded() override { events.add("before"); }
    void presetLoaded() override { events.add("after"); }
    juce::StringArray events;
};

// The caller owns the element that convertStateToXml returns, hence the unique_ptr. Dropping
// header and line breaks allows comparison with one exact string.
juce::String write(ostrel::PluginState& state)
{
    std::unique_ptr<juce::XmlElement> document(state.convertStateToXml(false));
    return document->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Returns void because gtest's ASSERT macros leave the function with a plain return. Such a
// failure ends this helper, not the test that called it.
void load(ostrel::PluginState& state, const juce::String& text)
{
    auto document = juce::parseXML(text);
    ASSERT_NE(document, nullptr) << text;
    state.updateStateFromXML(document.get(), false);
}

float value(DocumentProcessor& p, const char* id)
{
    return p.state.getParameter(id).getValue();
}

struct DocumentFixture : ::testing::Test
{
    DocumentProcessor processor;
    Notifications notifications;
    DocumentFixture() { processor.state.addListener(&notifications); }
    // Members are destroyed in reverse order, so notifications goes before processor. Removing it
    // first keeps the state from holding a dead pointer.
    ~DocumentFixture() override { processor.state.removeListener(&notifications); }
};
} // namespace

TEST_F(DocumentFixture, WritesParametersAsDoublesInRegistrationOrder)
{
    processor.state.getParameter("threshold").setValue(0.25f);
    // The SeqPreset child is written even when there are no steps, and follows the parameter
    // attributes.
    EXPECT_EQ(write(processor.state),
              "<PluginState bank=\"Factory\" PresetVersion=\"0\" threshold=\"0.25\" "
              "drive=\"0.0\" on=\"1.0\"><SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" "
              "Steps=\"16\" ArpMode=\"0\" Name=\"---\" Human=\"0\"/></PluginState>");

    // A float written this way reads back as the same float.
    for (auto v : {0.1f, 0.123456789f, 1.0f / 3.0f, 0.999999f, 1.0e-7f})
    {
        processor.state.getParameter("drive").setValue(v);
        auto document = juce::parseXML(write(processor.state));
        // Exact equality is intended: the decimal text must carry enough digits for narrowing to
        // give back the identical float.
        EXPECT_EQ((float) document->getDoubleAttribute("drive"), v);
    }
}

TEST_F(DocumentFixture, SharedAttributeNamespaceAndNamesWrittenBack)
{
    load(processor.state, "<PluginState preset=\"Warm\" bank=\"User\"/>");
    // Float and string parameters share one set of attributes. The string is written later, so
    // "taken" replaces drive's number, while the attribute keeps its earlier place.
    processor.state.addStringParameter("drive", "taken");
    processor.state.addStringParameter("Label", "first");
    // Two string parameters with one name also write to a single attribute, and the later one
    // wins.
    processor.state.addStringParameter("Label", "second");
    processor.state.sequencerSteps.addStep(3, 64, 0.5f, true);

    EXPECT_EQ(
        write(processor.state),
        "<PluginState preset=\"Warm\" bank=\"User\" PresetVersion=\"0\" threshold=\"1.0\" drive=\"taken\" "
        "on=\"1.0\" Label=\"second\"><SeqPreset Version=\"2\" Seq=\"3,64,0.50000,1\" Speed=\"0.0\" "
        "Steps=\"16\" ArpMode=\"0\" Name=\"---\" Human=\"0\"/></PluginState>");
}

TEST_F(DocumentFixture, MissingParametersReturnToTheirDefaults)
{
    processor.state.getParameter("drive").setValue(0.7f);
    processor.state.getParameter("on").setValue(0.0f);
    processor.state.sequencerSteps.addStep(1, 2, 0.25f, false);
    // Fills both names first, so the second load shows that missing names are emptied rather than
    // kept from the previous document.
    load(processor.state, "<PluginState preset=\"A\" bank=\"B\"/>");
    load(processor.state, "<PluginState threshold=\"0.5\"/>");

    EXPECT_FLOAT_EQ(value(processor, "threshold"), 0.5f);
    EXPECT_FLOAT_EQ(value(processor, "drive"), 0.0f);
    EXPECT_FLOAT_EQ(value(processor, "on"), 1.0f);
    EXPECT_TRUE(processor.state.presetName.isEmpty());
    EXPECT_TRUE(processor.state.bankName.isEmpty());
    EXPECT_EQ(processor.state.sequencerSteps.steps.size(), 1)
        << "no SeqPreset: the sequencer keeps its steps";
    EXPECT_FALSE(write(processor.state).contains("bank=")) << "an empty bank is not written";
}

TEST_F(DocumentFixture, TagAndAttributeLettersAndMalformedNumbers)
{
    // Expected result of one load: the normalised threshold afterwards, and 2 events for an
    // accepted document or 0 for a refused one.
    struct Case
    {
        const char* document;
        float threshold;
        int notifications;
    };
    // The root tag is matched without regard to case, attribute names exactly: "Threshold" is not
    // found, so the default 1.0 applies. Malformed numbers follow JUCE's reading of leading
    // digits: "0.5xyz" gives 0.5 and "abc" gives 0.
    const Case cases[] = {
        {"<pluginstate threshold=\"0.3\"/>", 0.3f, 2},    {"<PluginStates threshold=\"0.3\"/>", 0.8f, 0},
        {"<PluginState Threshold=\"0.3\"/>", 1.0f, 2},    {"<PluginState threshold=\"abc\"/>", 0.0f, 2},
        {"<PluginState threshold=\"0.5xyz\"/>", 0.5f, 2},
    };
    for (const auto& c : cases)
    {
        // 0.8 differs from every value a successful load gives here, so it marks a threshold left
        // untouched.
        processor.state.getParameter("threshold").setValue(0.8f);
        notifications.events.clear();
        load(processor.state, c.document);
        EXPECT_FLOAT_EQ(value(processor, "threshold"), c.threshold) << c.document;
        EXPECT_EQ(notifications.events.size(), c.notifications) << c.document;
        if (c.notifications == 2)
        {
            EXPECT_EQ(notifications.events.joinIntoString(","), "before,after");
        }
    }
}

TEST_F(DocumentFixture, OlderDocumentsPassThroughTheVersionHook)
{
    processor.state.presetVersion = 3;
    load(processor.state, "<PluginState PresetVersion=\"1\" threshold=\"0.5\"/>");
    // Parameters missing from the document pass through the hook too, carrying their defaults:
    // drive as 0 and on as 1.
    EXPECT_EQ(processor.hookCalls.joinIntoString(" "), "threshold@1=0.5 drive@1=0 on@1=1");
    EXPECT_EQ(processor.state.loadedPresetVersion, 1);

    // A version equal to or above the current 3 skips the hook.
    for (auto version : {"3", "4"})
    {
        processor.hookCalls.clear();
        load(processor.state, juce::String("<PluginState PresetVersion=\"") + version + "\"/>");
        EXPECT_TRUE(processor.hookCalls.isEmpty()) << version;
    }
}

TEST_F(DocumentFixture, SequencerFormatsAndIncompleteGroups)
{
    auto& sequencer = processor.state.sequencerSteps;
    // Format 1 has three fields a step, so six numbers make two steps, with the flag left false.
    load(processor.state,
         "<PluginState><SeqPreset Version=\"1\" Seq=\"1,2,0.5,3,4,0.25\" Name=\"Riff\"/></PluginState>");
    ASSERT_EQ(sequencer.steps.size(), 2);
    EXPECT_EQ(sequencer.steps[1]->first, 3);
    EXPECT_FLOAT_EQ(sequencer.steps[1]->value, 0.25f);
    EXPECT_FALSE(sequencer.steps[0]->flag);
    EXPECT_EQ(sequencer.name, "Riff");
    EXPECT_EQ(sequencer.numSteps, 16) << "absent settings keep their values";

    // Format 2 has four fields a step: the first four numbers make one step, and the leftover 3,4
    // is dropped. The new steps replace the old ones.
    load(processor.state,
         "<PluginState><SeqPreset Version=\"2\" Seq=\"1,2,0.5,1,3,4\" Human=\"1\"/></PluginState>");
    ASSERT_EQ(sequencer.steps.size(), 1);
    EXPECT_TRUE(sequencer.steps[0]->flag);
    EXPECT_TRUE(sequencer.humanise);
    EXPECT_TRUE(write(processor.state).contains("Seq=\"1,2,0.50000,1\""));

    load(processor.state, "<PluginState><SeqPreset Seq=\"5,6,0.75\"/></PluginState>");
    EXPECT_EQ(sequencer.version, 1) << "without Version the format is 1";
    ASSERT_EQ(sequencer.steps.size(), 1);
    EXPECT_EQ(sequencer.steps[0]->first, 5);
    // Writing always uses format 2: the old step gains a 0 for its flag, and the sequencer's own
    // version moves from 1 to 2 as a side effect.
    EXPECT_TRUE(write(processor.state).contains("Version=\"2\" Seq=\"5,6,0.75000,0\""));
    EXPECT_EQ(sequencer.version, 2);
}
