/*
 * Tests the objects a plug-in state saves and restores, such as arrays, envelopes, samples and
 * wavetables, first alone and then together through the state's own save and load. A typical test
 * fills an object, turns it into an XML element, applies that or a hand-written one to a fresh
 * object and compares. Several inputs claim sizes or paths that the data does not support, to pin
 * down the limits. The last test runs the message loop, since tempo listeners are told from there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <juce_audio_formats/juce_audio_formats.h>

#include "PluginState.h"
#include "TestHelpers.h"
#include "TestProcessor.h"

using namespace ostrel;

namespace
{
// JUCE returns null for malformed text and callers here dereference the result at once, so pass
// well-formed XML.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    return juce::parseXML(text);
}

// The random suffix keeps runs from sharing a folder. Deleting it is up to the caller.
juce::File temporaryFolder()
{
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("ostrel-state-" + juce::String::toHexString(juce::Random().nextInt64()));
    folder.createDirectory();
    return folder;
}
} // namespace

TEST(FloatArrays, TextFormsBothWays)
{
    // With false as the last argument, values are written as whole percentages. The text loses
    // precision: 0.255 becomes "25", which reads back as 0.25.
    FloatArrayParameter percentages("Mix", 2, false);
    percentages.setValue(0, 0.5f);
    percentages.setValue(1, 0.255f);
    EXPECT_EQ(percentages.getAsString(), "50,25");
    percentages.setFromString("50,25");
    EXPECT_FLOAT_EQ(percentages.getValue(1), 0.25f);

    // The size stays at 3 whatever the text holds: surplus numbers are ignored, and a shorter text
    // overwrites the leading values and keeps the rest.
    FloatArrayParameter decimals("Shape", 3, true);
    decimals.setFromString("1,2,3,4,5");
    EXPECT_EQ(decimals.getAsString(), "1,2,3");
    decimals.setFromString("7");
    EXPECT_EQ(decimals.getAsString(), "7,2,3");
    // Decimals are rounded to six places in the text, so 0.1234567 is written as 0.123457.
    decimals.setValue(0, 0.1234567f);
    EXPECT_EQ(decimals.getAsString(), "0.123457,2,3");

    struct Counter : FloatArrayParameter::Listener
    {
        void floatArrayChanged(FloatArrayParameter&) override { ++calls; }
        int calls = 0;
    } counter;
    decimals.listeners.add(&counter);
    decimals.setFromString("");
    EXPECT_EQ(counter.calls, 0) << "an empty text changes nothing";
    decimals.setFromString("0.1234567,2,3");
    EXPECT_EQ(counter.calls, 1) << "listeners hear even when nothing changed";

    // An array without values writes "0", not an empty text.
    FloatArrayParameter empty("None", 0, true);
    EXPECT_EQ(empty.getAsString(), "0");
}

TEST(FloatArrays, GroupRebuildsFromItsElement)
{
    // The 4 is the length of each member, not the number of members; that comes from the element's
    // size attribute. Members take the group's name plus their index.
    FloatArrayGroup group("Env", 4);
    group.rebuildFrom(*parse("<Env size=\"2\" Env0=\"0.5,1\"/>"));
    ASSERT_EQ(group.members.size(), 2);
    EXPECT_EQ(group.members[0]->name, "Env0");
    // Values that the text leaves out are zero, and so is the whole of Env1, which has no
    // attribute.
    EXPECT_EQ(group.members[0]->getAsString(), "0.5,1,0,0");
    EXPECT_EQ(group.members[1]->getAsString(), "0,0,0,0");
    EXPECT_EQ(group.createElement()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<Env size=\"2\" Env0=\"0.5,1,0,0\" Env1=\"0,0,0,0\"/>");

    // Rebuilding replaces the members, so a size of 0 removes the two from before.
    group.rebuildFrom(*parse("<Env size=\"0\"/>"));
    EXPECT_TRUE(group.members.isEmpty());
    group.rebuildFrom(*parse("<Env size=\"2000000000\"/>"));
    EXPECT_EQ(group.members.size(), FloatArrayGroup::maximumMembers) << "a document cannot ask for billions";
}

TEST(RackOrder, ItemsThenOwnIndices)
{
    EffectRackOrder rack("Rack", 4);
    // Positions past the given items take their own index: 2 and 0 come from the list, then
    // positions 2 and 3 add 2 and 3. Repeated numbers are not resolved, so 2 appears twice.
    rack.setFromItems(juce::StringArray::fromTokens("2,0", ",", ""));
    EXPECT_EQ(rack.getAsString(), "2,0,2,3");
    // A longer list enlarges the rack from four entries to five. The next call shows that it stays
    // enlarged: no items at all gives 0 to 4.
    rack.setFromItems(juce::StringArray::fromTokens("3,2,1,0,4", ",", ""));
    EXPECT_EQ(rack.getAsString(), "3,2,1,0,4");
    rack.setFromItems({});
    EXPECT_EQ(rack.getAsString(), "0,1,2,3,4");
}

TEST(Envelopes, ModeFlagsAndTable)
{
    // The second argument is the number of table entries, as the size check below confirms.
    EnvelopeStages envelope("Amp", 4);
    envelope.renderTable = true;
    struct Listener : EnvelopeStages::Listener
    {
        void envelopeChanged(const juce::String& name) override { names.add(name); }
        juce::StringArray names;
    } listener;
    envelope.listeners.add(&listener);

    // Mode 2 overrides the stored flag: sustain ends up on although SustainOn is 0, together with
    // looping.
    envelope.applyElement(*parse("<Amp Mode=\"2\" SustainOn=\"0\" times=\"0,0.5,1\" amps=\"0,1,0\" "
                                 "curves=\"0.5,0.5\" curveTypes=\"1,2\" PresetName=\"Pluck\"/>"));
    EXPECT_TRUE(envelope.sustainOn);
    EXPECT_TRUE(envelope.loopOn);
    EXPECT_FALSE(envelope.loopWithoutSustain);
    EXPECT_EQ(listener.names, juce::StringArray("Amp"));
    ASSERT_EQ(envelope.table.size(), 4);
    // The entries lie at 0, 0.25, 0.5 and 0.75 of the length, and the end point is not among them.
    // The level climbs to 1 at time 0.5 and falls back, which gives 0, 0.5, 1 and 0.5. Curves of
    // 0.5 leave both segments straight, whichever curve type is set.
    const float expected[] = {0.0f, 0.5f, 1.0f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(envelope.table[i], expected[i], 1e-6f);

    envelope.applyElement(*parse("<Amp Mode=\"7\" SustainOn=\"1\"/>"));
    EXPECT_TRUE(envelope.sustainOn) << "other modes keep SustainOn as read";
    EXPECT_EQ(envelope.presetName, "Pluck") << "an absent PresetName is kept";
    // Unlike the preset name, missing stage lists are cleared.
    EXPECT_TRUE(envelope.times.isEmpty());

    envelope.times = {0.0f, 0.1f, 1.0f};
    EXPECT_TRUE(envelope.createElement()->toString().contains("times=\"0,0.1,1\""));
}

TEST(Samples, AudioTravelsAsWavOrFlacAndUnloads)
{
    for (auto wav : {true, false})
    {
        SampleRecord source("Kick");
        source.isWav = wav;
        source.sampleRate = 44100.0;
        source.audio = std::make_unique<juce::AudioBuffer<float>>(1, 100);
        // A sine at half scale makes neighbouring samples differ, so a shifted or silent result
        // would show.
        for (int i = 0; i < 100; ++i)
            source.audio->setSample(0, i, 0.5f * std::sin(0.2f * (float) i));
        source.length = 100;
        auto element = source.createElement();
        ASSERT_NE(element, nullptr);
        juce::XmlElement document("PluginState");
        // The document takes ownership of its children, so the unique_ptr has to let go of the
        // element.
        document.addChildElement(element.release());

        // The record is named in lower case while the source was "Kick": matching ignores case.
        SampleRecord loaded("kick");
        loaded.isWav = true; // a FLAC stream still loads: WAV is tried first
        loaded.loadFrom(document);
        ASSERT_TRUE(loaded.isLoaded()) << wav;
        ASSERT_NE(loaded.audio, nullptr);
        EXPECT_EQ(loaded.audio->getNumChannels(), 2);
        EXPECT_EQ(loaded.length, 100);
        EXPECT_EQ(loaded.sampleRate, 44100.0);
        // FLAC stores samples as integers and so rounds them, hence the wider tolerance.
        EXPECT_NEAR(loaded.audio->getSample(1, 10), source.audio->getSample(0, 10), wav ? 1e-7f : 1e-4f)
            << "a mono source feeds both channels";
    }

    // Audio assigned by hand does not count as loaded, so a document without this record does not
    // trigger the unloading.
    SampleRecord record("Kick");
    record.audio = std::make_unique<juce::AudioBuffer<float>>(2, 10);
    record.length = 10;
    record.loadFrom(juce::XmlElement("PluginState"));
    EXPECT_NE(record.audio, nullptr) << "a record that was never loaded is left alone";
}

TEST(Samples, HostileDocumentsCannotInflateTheBuffer)
{
    SampleRecord source("Snare");
    source.audio = std::make_unique<juce::AudioBuffer<float>>(1, 50);
    source.audio->clear();
    source.length = 50;
    auto element = source.createElement();
    // The attribute now contradicts the audio. The buffer must follow the 50 decoded samples, or
    // this number would decide how much memory is allocated.
    element->setAttribute("Length", 2000000000);
    juce::XmlElement document("PluginState");
    document.addChildElement(element.release());

    SampleRecord loaded("Snare");
    loaded.loadFrom(document);
    ASSERT_NE(loaded.audio, nullptr);
    EXPECT_EQ(loaded.audio->getNumSamples(), 50);

    // A base-64 text that claims far more bytes than it carries decodes to nothing.
    document.getChildByName("Snare")->setAttribute("AudioBuffer", "2000000000.abcd");
    // JUCE's base-64 form puts the byte count before the dot. Here it says 2000000000, while the
    // four characters after it carry just 3 bytes.
    SampleRecord claimed("Snare");
    claimed.loadFrom(document);
    EXPECT_FALSE(claimed.isLoaded());

    // A header claiming an absurd sample rate is damage: nothing loads, nothing is written back.
    {
        juce::MemoryBlock wav;
        // Starts from a valid WAV stream, so the sample rate is the one thing wrong with it.
        wav.fromBase64Encoding(source.createElement()->getStringAttribute("AudioBuffer"));
        auto* bytes = static_cast<juce::uint8*>(wav.getData());
        const auto* fmt = std::search(bytes, bytes + wav.getSize(), "fmt ", "fmt " + 4);
        // The search returns the end when nothing is found. Stopping here keeps the writes below
        // inside the block.
        ASSERT_LT(fmt + 16, bytes + wav.getSize());
        const juce::uint32 hugeRate = 973000000; // little-endian, as WAV stores it
        // In a WAV file the rate begins 12 bytes after the start of the "fmt " tag: 4 for the tag,
        // 4 for the chunk size, 2 for the format and 2 for the channel count. The loop writes its
        // lowest byte first.
        for (int i = 0; i < 4; ++i)
            bytes[fmt - bytes + 12 + i] = (juce::uint8) (hugeRate >> (8 * i));
        document.getChildByName("Snare")->setAttribute("AudioBuffer", wav.toBase64Encoding());
        SampleRecord damaged("Snare");
        damaged.loadFrom(document);
        EXPECT_FALSE(damaged.isLoaded());
        EXPECT_EQ(damaged.createElement(), nullptr);
    }

    // Gone from the document: a loaded record unloads and says so.
    struct Listener : SampleRecord::Listener
    {
        void sampleUnloaded(SampleRecord&) override { ++calls; }
        int calls = 0;
    } listener;
    loaded.listeners.add(&listener);
    // This record did load earlier, so its absence from the new document clears the audio and
    // notifies the listener once.
    loaded.loadFrom(juce::XmlElement("PluginState"));
    EXPECT_FALSE(loaded.isLoaded());
    EXPECT_EQ(loaded.audio, nullptr);
    EXPECT_EQ(listener.calls, 1);
}

TEST(Wavetables, EmbeddedTablesRoundTrip)
{
    // The second argument selects a table embedded in the document; the file path test passes
    // false there.
    WavetableSource source("Wave", true, false);
    const float table[] = {0.0f, 0.5f, -0.5f};
    source.setTableData(table, 3);
    source.displayName = "Tri";
    juce::XmlElement document("PluginState");
    document.addChildElement(source.createElement().release());

    WavetableSource loaded("Wave", true, false);
    // An embedded table needs no data folder, so an empty one is passed.
    loaded.applyDocument(document, {}, true);
    EXPECT_EQ(loaded.getSize(), 3);
    EXPECT_EQ(loaded.displayName, "Tri");
    EXPECT_EQ(loaded.getValues()[2], -0.5f);

    // Claims 1000 values where three are stored. Believing it would mean reading past the decoded
    // data.
    document.getChildByName("Wave")->setAttribute("size", 1000);
    loaded.applyDocument(document, {}, true);
    EXPECT_EQ(loaded.getSize(), 3) << "the size is limited to the decoded floats";
}

TEST(Wavetables, FilePathsStayInsideTheirFolder)
{
    const auto dataFolder = temporaryFolder();
    const float table[] = {0.25f, 0.75f};
    // The same relative path exists under both roots, so the flags alone have to decide which one
    // is meant.
    for (auto* folder : {"Expansions/Pads", "LFOs/Pads"})
    {
        dataFolder.getChildFile(folder).createDirectory();
        dataFolder.getChildFile(folder).getChildFile("soft.tbl").replaceWithData(table, sizeof(table));
    }
    // This file really exists, one level above both roots. A path that escaped would therefore
    // load two values, and a refusal cannot be mistaken for a missing file.
    dataFolder.getChildFile("secret.tbl").replaceWithData(table, sizeof(table));

    struct Case
    {
        const char* path;
        bool fromExpansion, useExpansions;
        const char* expectedFolder; // null: nothing loads
    };
    // Expansions is expected when either flag is set, LFOs when neither is. Backslashes count as
    // separators, and ".." is accepted as long as the path ends up inside its root:
    // "Pads/../Pads/soft.tbl" passes, "Pads/../../secret.tbl" does not.
    const Case cases[] = {
        {"Pads\\soft.tbl", false, true, "Expansions/Pads"},
        {"Pads/soft.tbl", false, false, "LFOs/Pads"},
        {"Pads/soft.tbl", true, false, "Expansions/Pads"},
        {"Pads/../Pads/soft.tbl", false, true, "Expansions/Pads"},
        {"../secret.tbl", false, true, nullptr},
        {"..\\secret.tbl", false, true, nullptr},
        {"Pads/../../secret.tbl", false, true, nullptr},
        {"/etc/passwd", false, true, nullptr},
        {"C:\\secret.tbl", false, true, nullptr},
        {"", false, true, nullptr},
    };

    for (const auto& c : cases)
    {
        WavetableSource source("LFO1", false, c.fromExpansion);
        // A marker value: a refused path must leave the earlier one in place.
        source.relativePath = "unchanged";
        juce::XmlElement document("PluginState");
        document.setAttribute("LFO1", c.path);
        source.applyDocument(document, dataFolder, c.useExpansions);

        if (c.expectedFolder == nullptr)
        {
            EXPECT_EQ(source.getSize(), 0) << c.path;
            EXPECT_EQ(source.relativePath, "unchanged") << c.path;
        }
        else
        {
            EXPECT_EQ(source.getSize(), 2) << c.path;
            // The accepted path is stored as given apart from its slashes, so ".." parts remain in
            // it.
            EXPECT_EQ(source.relativePath, juce::String(c.path).replaceCharacter('\\', '/'));
        }
    }
    dataFolder.deleteRecursively();
}

TEST(RegistryObjects, LoaderAppliesEveryListInOrder)
{
    TestProcessor processor;
    auto& state = processor.state;
    state.addStringParameter("Skin", "Dark");
    auto* rack = state.effectRackOrders.add(new EffectRackOrder("Rack", 3));
    auto* array = state.floatArrayParameters.add(new FloatArrayParameter("Mix", 2, false));
    auto* group = state.floatArrayGroups.add(new FloatArrayGroup("Env", 2));
    state.envelopeStages.add(new EnvelopeStages("Amp"));

    // Stands for outside code that keeps its own element in the document. It records whether
    // restoring received an element or null. The state holds its address, so it must outlive the
    // saves and loads below.
    struct Client : StateClient
    {
        Client()
            : StateClient("Extra")
        {
        }
        std::unique_ptr<juce::XmlElement> createStateElement() override
        {
            auto e = std::make_unique<juce::XmlElement>("Extra");
            e->setAttribute("x", 1);
            return e;
        }
        void restoreStateElement(const juce::XmlElement* e) override { restored.add(e != nullptr); }
        juce::Array<bool> restored;
    } client;
    state.stateClients.add(&client);

    struct StringListener : StringParameter::Listener
    {
        void stringParameterChanged(const juce::String& n, const juce::String& v) override
        {
            seen.add(n + "=" + v);
        }
        juce::StringArray seen;
    } stringListener;
    state.stringParameters[0]->listeners.add(&stringListener);

    // The exact string fixes the order: attributes first, then envelopes, sequencer, client
    // elements and array groups. Env has size 0 because a new group has no members; its 2 is their
    // length.
    std::unique_ptr<juce::XmlElement> written(state.convertStateToXml(false));
    EXPECT_EQ(written->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<PluginState bank=\"Factory\" PresetVersion=\"0\" Skin=\"Dark\" Rack=\"0,1,2\" Mix=\"0,0\">"
              "<Amp LoopStart=\"0\" LoopEnd=\"0\" SustainOn=\"0\" Polarity=\"0\" Mode=\"0\" Grid=\"0\" "
              "Trigger=\"0\" "
              "PresetName=\"\" times=\"\" amps=\"\" curveTypes=\"\" curves=\"\" Source=\"0\"/>"
              "<SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" Steps=\"16\" ArpMode=\"0\" Name=\"---\" "
              "Human=\"0\"/>"
              "<Extra x=\"1\"/><Env size=\"0\"/></PluginState>");

    // The document leaves out Skin and Extra to show what absence does: the string returns to its
    // default, and the client is still called, with null. Rack's single item is completed with own
    // indices to 2,1,2, and 20 percent becomes 0.2.
    state.updateStateFromXML(parse("<PluginState Rack=\"2\" Mix=\"10,20\"><ENV size=\"1\" Env0=\"1,2\"/>"
                                   "<Env size=\"1\" Env0=\"3,4\"/></PluginState>")
                                 .get(),
                             false);
    EXPECT_EQ(state.stringParameters[0]->value, "Dark");
    EXPECT_EQ(stringListener.seen, juce::StringArray("Skin=Dark")) << "notified with the default";
    EXPECT_EQ(rack->getAsString(), "2,1,2");
    EXPECT_FLOAT_EQ(array->getValue(1), 0.2f);
    EXPECT_EQ(client.restored, juce::Array<bool>(false));
    // The search stops at ENV, whose tag then fails the exact comparison. The later Env is not
    // tried, so its values stay unread.
    EXPECT_TRUE(group->members.isEmpty()) << "the first case-insensitive match has another case";
}

TEST(TempoTracker, DefaultsAndSilence)
{
    TestProcessor processor;
    auto& tracker = processor.state.bpmAndTimeSignature;
    EXPECT_EQ(tracker.bpm, 120.0);
    EXPECT_EQ(tracker.numerator, 4);
    EXPECT_EQ(tracker.denominator, 4);

    struct Listener : BPMAndTimeSignature::Listener
    {
        void tempoOrTimeSignatureChanged(double bpm, int, int) override { tempi.add(bpm); }
        juce::Array<double> tempi;
    } listener;
    tracker.addListener(&listener);
    // Listeners are called from the message loop, so it has to run before silence proves anything.
    testing_support::pumpMessages(600);
    EXPECT_TRUE(listener.tempi.isEmpty());

    // Assigning the tempo tells nobody by itself; the changed flag makes the next pass of the
    // message loop report it. The single entry shows that one set flag gives one notification.
    tracker.bpm = 98.0;
    tracker.changed = true;
    testing_support::pumpMessages(600);
    EXPECT_EQ(listener.tempi, juce::Array<double>(98.0));
    // The listener is destroyed before the processor, so it has to be taken off the tracker first.
    tracker.removeListener(&listener);
}
