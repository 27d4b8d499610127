/*
 * Saves and loads the processor's state as a host would, and checks both the bytes written and
 * what a load leaves behind. A block is a 4-byte magic number, a 4-byte text length, the XML text
 * and a closing zero byte. Some tests take real blocks from a processor, others build their own so
 * that one part can be wrong. A block that cannot be read must leave the processor untouched,
 * while a readable one with odd values still loads, with each such value replaced or clamped.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
// Skips the 8 header bytes and leaves out the closing zero, hence 9 bytes less than the block. The
// block must hold at least 9 bytes, or the length turns negative.
juce::String documentText(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, (int) block.getSize() - 9);
}

// Marks "use the real length". It lies far from the 0 and -5 that tests declare on purpose.
constexpr int lengthOfText = std::numeric_limits<int>::min();

// Builds a block whose declared length may differ from its text. "this is not XML" has 15 bytes,
// so 15 is declared, 16 are written with the zero, and the block should come to 24.
juce::MemoryBlock blockWithText(const juce::String& text, int declaredLength = lengthOfText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    const auto utf8 = text.toUTF8();
    out.writeInt(declaredLength != lengthOfText ? declaredLength : (int) utf8.sizeInBytes() - 1);
    out.write(utf8.getAddress(), utf8.sizeInBytes());
    return block;
}

// Normalised values in host order, ready to compare between two processors.
juce::Array<float> values(OstrelZorozirAudioProcessor& processor)
{
    juce::Array<float> result;
    for (auto* p : processor.getParameters())
        result.add(p->getValue());
    return result;
}
} // namespace

TEST(ProcessorState, FreshInstanceWritesTheDefaultDocumentByteForByte)
{
    OstrelZorozirAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation(block);

    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u) << "VC2!";
    // The length field counts the text alone, without the 8 header bytes and the closing zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    // Fixes attribute order and number format as well as content. Values are saved normalised, so
    // gain at 0 dB is written as 0.5.
    EXPECT_EQ(
        documentText(block),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
        "<PluginState bank=\"Factory\" PresetVersion=\"0\" threshold=\"1.0\" gain=\"0.5\" positive=\"0.0\" "
        "negative=\"0.0\" satenable=\"1.0\"><SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" Steps=\"16\" "
        "ArpMode=\"0\" Name=\"---\" Human=\"0\"/></PluginState>");
}

TEST(ProcessorState, EveryValueAndTheEditorSizeSurviveARoundTrip)
{
    OstrelZorozirAudioProcessor source;
    const float set[] = {0.25f, 0.8f, 0.123456f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
        source.getParameters()[i]->setValue(set[i]);
    source.uiWidth = 800;
    source.uiHeight = 420;

    // Saving must not alter the state: a second save has to overwrite the entries of the first,
    // not add to them.
    juce::MemoryBlock first, second;
    source.getStateInformation(first);
    source.getStateInformation(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(source.state.stringParameters.size(), 2) << "saving twice keeps one of each";
    EXPECT_TRUE(documentText(first).contains("satenable=\"0.0\" UIWidth=\"800\" UIHeight=\"420\""));
    EXPECT_TRUE(documentText(first).contains("threshold=\"0.25\""));

    OstrelZorozirAudioProcessor destination;
    destination.setStateInformation(first.getData(), (int) first.getSize());
    // The floats are compared exactly, so the text must carry enough digits to restore 0.123456f.
    EXPECT_EQ(values(destination), values(source));
    EXPECT_EQ(destination.uiWidth.load(), 800);
    EXPECT_EQ(destination.uiHeight.load(), 420);
    // Normalised 0.25 is -7.5 dB, a factor of about 0.4217. A load that stored the value without
    // running the bound function would miss this.
    EXPECT_NEAR(destination.threshold.load(), std::pow(10.0f, -7.5f * 0.05f), 1e-6f) << "bound functions ran";
    EXPECT_FALSE(destination.isSuspended());
}

TEST(ProcessorState, AFreshInstanceSavesNoEditorSize)
{
    OstrelZorozirAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    EXPECT_FALSE(documentText(block).contains("UIWidth"));
}

TEST(ProcessorState, RejectedBlocksChangeNothing)
{
    // Counts both callbacks, so a total of 0 shows that a load gave up before telling listeners
    // anything.
    struct Counter : ostrel::PluginState::Listener
    {
        void beforePresetLoaded() override { ++calls; }
        void presetLoaded() override { ++calls; }
        int calls = 0;
    };

    const auto good = blockWithText("<PluginState threshold=\"0.5\"/>");
    juce::MemoryBlock wrongMagic(good);
    static_cast<char*>(wrongMagic.getData())[0] = 'X';
    // The full block has 30 bytes of text. Cutting it to 20 bytes leaves 12 of them, while the
    // header still declares 30.
    juce::MemoryBlock truncated(good.getData(), 20);
    // Tags nested 100000 deep and never closed: a parser that recurses for each level could run
    // out of stack.
    const auto deep = juce::String::repeatedString("<a>", 100000);

    // Covers blocks with no text, a wrong magic number, lengths that are zero, negative or beyond
    // the data, broken XML and a wrong root tag. Adding the header size to 0x7fffffff would
    // overflow an int.
    const juce::MemoryBlock blocks[] = {
        juce::MemoryBlock(good.getData(), 8),
        juce::MemoryBlock(),
        wrongMagic,
        blockWithText("<PluginState threshold=\"0.5\"/>", 0),
        blockWithText("<PluginState threshold=\"0.5\"/>", -5),
        truncated,
        blockWithText("this is not XML"),
        blockWithText("<PluginStates threshold=\"0.5\"/>"),
        blockWithText("<PluginState threshold=\"0.5\"/>", 0x7fffffff),
        blockWithText("<PluginState" + deep),
        blockWithText("<PluginState>" + deep + "</PluginState>"),
    };

    for (const auto& block : blocks)
    {
        // Labels a failure with up to 40 bytes of text. The inner limit turns the -8 of an empty
        // block into 0.
        SCOPED_TRACE(juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8,
                                            juce::jmin(40, juce::jmax(0, (int) block.getSize() - 8)))
                         .toStdString());
        OstrelZorozirAudioProcessor processor;
        // Gain is moved off its default of 0.5 so that a reset would show, and threshold stays at
        // 1.0 so that loading the block's 0.5 would show too.
        processor.state.getParameter(parameters::gain.id).setValue(0.9f);
        processor.state.presetName = "Mine";
        Counter counter;
        processor.state.addListener(&counter);

        processor.setStateInformation(block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::gain.id).getValue(), 0.9f)
            << block.getSize();
        EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::threshold.id).getValue(), 1.0f);
        EXPECT_EQ(processor.state.presetName, "Mine");
        EXPECT_EQ(counter.calls, 0);
        EXPECT_FALSE(processor.isSuspended());
        // The counter is destroyed before the processor, so it must be removed first or the state
        // would keep a dangling pointer.
        processor.state.removeListener(&counter);
    }

    // Padding after the text is harmless.
    OstrelZorozirAudioProcessor processor;
    // The block grows from 39 to 43 bytes while its length field stays at 30.
    auto padded = blockWithText("<PluginState threshold=\"0.5\"/>");
    padded.append("\0\0\0\0", 4);
    processor.setStateInformation(padded.getData(), (int) padded.getSize());
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::threshold.id).getValue(), 0.5f);
}

TEST(ProcessorState, HostileValuesFallBackToDefaults)
{
    OstrelZorozirAudioProcessor processor;
    const auto block = blockWithText("<PluginState threshold=\"nan\" gain=\"inf\" positive=\"1e999\" "
                                     "negative=\"abc\" satenable=\"0.0\"/>");
    // Values that are not finite take the default instead of being clamped: gain "inf" gives 0.5,
    // not 1, and "1e999", too large for a double, gives 0.
    processor.setStateInformation(block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::threshold.id).getValue(), 1.0f);
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::gain.id).getValue(), 0.5f);
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::positive.id).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::negative.id).getValue(), 0.0f)
        << "\"abc\" reads as 0";
    EXPECT_TRUE(std::isfinite(processor.threshold.load()));
}

TEST(ProcessorState, ValuesBeyondTheEndsAreClampedAndSavedClamped)
{
    OstrelZorozirAudioProcessor processor;
    const auto block = blockWithText("<PluginState threshold=\"5\" gain=\"-1\" positive=\"1.0000001\"/>");
    // Finite values out of range go to the nearest end, not to the default: gain -1 becomes 0, not
    // 0.5.
    processor.setStateInformation(block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::threshold.id).getValue(), 1.0f);
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::gain.id).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(processor.state.getParameter(parameters::positive.id).getValue(), 1.0f);

    // The caller owns the returned element. The saved numbers must be the clamped ones, not the 5
    // and -1 that were loaded.
    std::unique_ptr<juce::XmlElement> saved(processor.state.convertStateToXml(false));
    EXPECT_EQ(saved->getDoubleAttribute(parameters::threshold.id), 1.0);
    EXPECT_EQ(saved->getDoubleAttribute(parameters::gain.id), 0.0);
}
