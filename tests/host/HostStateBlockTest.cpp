/*
 * Loads the built plug-in through JUCE's VST3 hosting and checks which state blocks it takes over
 * and which it refuses. A document text gets its header from makePluginBlock, and loadPluginBlock
 * then wraps it in the host's own format. The effect is read back from the parameters and from a
 * new save, which documentOf or pluginBlockOf must unwrap first.
 */
#include <gtest/gtest.h>

#include "HostAudio.h"
#include "HostStateBlocks.h"
#include "HostedPlugin.h"
#include "SignalRecorder.h"

namespace
{
constexpr int numPluginParameters = 5;

juce::MemoryBlock saveState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation(block);
    return block;
}

// Takes the plug-in's bare bytes and puts them into the host's XML document first, because the
// host side looks for its own document and would not pass bare bytes on.
void loadPluginBlock(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginBlock)
{
    const auto hostBlock = host_support::wrapPluginBlock(pluginBlock);
    plugin.setStateInformation(hostBlock.getData(), (int) hostBlock.getSize());
}

/** The document in a plug-in block, for messages. */
juce::String textOf(const juce::MemoryBlock& pluginBlock)
{
    if (auto document =
            juce::AudioProcessor::getXmlFromBinary(pluginBlock.getData(), (int) pluginBlock.getSize()))
        return document->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return "(no document)";
}

/** A state document as a fresh instance writes it, with other parameter values. */
juce::String documentText(const char* extraAttributes = "", const char* root = "PluginState")
{
    return juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <") + root +
           " PresetVersion=\"0\" threshold=\"0.9\" gain=\"0.1\" positive=\"0.7\" negative=\"0.3\" "
           "satenable=\"0.0\" " +
           extraAttributes +
           "><SeqPreset Version=\"2\" Seq=\"\" Speed=\"0.0\" Steps=\"0\" "
           "ArpMode=\"0\" Name=\"\" Human=\"0\"/></" +
           root + ">";
}
} // namespace

// The editor's last size travels in the state block: a block carrying it makes a second
// instance keep it in what it saves, through one load and two saves.
TEST(HostStateBlock, EditorSizeSurvivesLoadAndSaveInASecondInstance)
{
    auto plugin = host_support::loadVst3();
    ASSERT_NE(plugin, nullptr);

    const auto fresh = host_support::documentOf(saveState(*plugin));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getTagName(), "PluginState");
    EXPECT_FALSE(fresh->hasAttribute("UIWidth"));
    EXPECT_FALSE(fresh->hasAttribute("UIHeight"));

    loadPluginBlock(*plugin, host_support::makePluginBlock(documentText("UIWidth=\"800\" UIHeight=\"420\"")));
    EXPECT_NEAR(plugin->getParameters()[0]->getValue(), 0.9f, 1.0e-6f);

    for (int save = 0; save < 2; ++save)
    {
        const auto document = host_support::documentOf(saveState(*plugin));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->getStringAttribute("UIWidth"), "800") << "save " << save;
        EXPECT_EQ(document->getStringAttribute("UIHeight"), "420") << "save " << save;
        // The attribute is parsed as a double, so it is narrowed before the exact comparison: the
        // double 0.9 and 0.9f are not equal.
        EXPECT_EQ((float) document->getDoubleAttribute("threshold"), 0.9f) << "save " << save;
    }
}

// Blocks that are not a state of ours must change nothing: not the parameters, not what the
// next save writes, and the plug-in must not be left suspended.
TEST(HostStateBlock, MalformedBlocksChangeNothing)
{
    const auto valid = host_support::makePluginBlock(documentText());
    const auto text = documentText();
    const auto textLength = (juce::uint32) text.getNumBytesAsUTF8();

    juce::String deeplyNested = "<PluginState threshold=\"0.9\">";
    for (int i = 0; i < 20000; ++i)
        deeplyNested << "<a>";

    juce::MemoryBlock noise(300);
    juce::Random random(5);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    noise.copyFrom(valid.getData(), 0, 4);
    // 300 bytes less the 8 of the header leave 292. With a valid leading number and a length that
    // fits, only the random text gives a reason to refuse the block.
    const juce::uint32 noiseLength = 292;
    noise.copyFrom(&noiseLength, 4, 4);

    struct Malformed
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // The cases cut from the valid block keep its header but lack text: "eight bytes" is the
    // header alone, and "truncated" declares the full length over half the block.
    const Malformed cases[] = {
        {"empty", {}},
        {"one byte", juce::MemoryBlock("V", 1)},
        {"eight bytes", juce::MemoryBlock(valid.getData(), 8)},
        {"wrong magic", host_support::makePluginBlock(text, textLength, 0x21324357)},
        {"zero length", host_support::makePluginBlock(text, 0)},
        {"negative length", host_support::makePluginBlock(text, 0xffffffffu)},
        {"huge length", host_support::makePluginBlock(text, 0x7fffffffu)},
        {"truncated", juce::MemoryBlock(valid.getData(), valid.getSize() / 2)},
        {"not XML", host_support::makePluginBlock("this is not a state")},
        {"wrong root",
         host_support::makePluginBlock(documentText("UIWidth=\"800\" UIHeight=\"420\"", "Preset"))},
        {"random bytes", noise},
        {"deeply nested", host_support::makePluginBlock(deeplyNested)},
    };

    // The threshold is 0.4 here and 0.9 in the document, the gain 0.6 against 0.1, so a block that
    // is wrongly applied shows.
    const float values[numPluginParameters] = {0.4f, 0.6f, 0.2f, 0.3f, 1.0f};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new instance, so nothing a bad block leaves behind can reach the next
        // case.
        auto plugin = host_support::loadVst3(48000.0, 256);
        ASSERT_NE(plugin, nullptr);
        for (int i = 0; i < numPluginParameters; ++i)
            plugin->getParameters()[i]->setValueNotifyingHost(values[i]);
        plugin->prepareToPlay(48000.0, 256);
        const auto before = host_support::pluginBlockOf(saveState(*plugin));
        // pluginBlockOf returns an empty block when it cannot unwrap a save, and two empty blocks
        // would compare equal. Requiring more than the 8 header bytes rules that out.
        ASSERT_GT(before.getSize(), 8u);

        loadPluginBlock(*plugin, c.block);

        for (int i = 0; i < numPluginParameters; ++i)
            EXPECT_NEAR(plugin->getParameters()[i]->getValue(), values[i], 1.0e-6f) << "parameter " << i;
        const auto after = host_support::pluginBlockOf(saveState(*plugin));
        EXPECT_TRUE(after == before) << "the next save writes\n"
                                     << textOf(after) << "\ninstead of\n"
                                     << textOf(before);

        host_support::SignalRecorder signal(2, 48000.0, 0.3f);
        for (int block = 0; block < 4; ++block)
            ASSERT_TRUE(signal.process(*plugin, 256));
        // The first of the four blocks is skipped. The other 768 samples hold a full cycle of the
        // 90 Hz channel, about 533 samples at 48 kHz, so a crest of the sine is among them.
        EXPECT_GT(signal.outputPeak(256), 0.1f) << "silent after the load";
    }
}
