#include <gtest/gtest.h>

#include "EveryStateObjectProcessor.h"

namespace
{
/** Loads a block and checks what must hold after any load: processing goes on, every parameter
    is a normalised value, and the state can be written again. */
void expectSafeLoad(EveryStateObjectProcessor& processor, const juce::MemoryBlock& block,
                    const juce::String& what)
{
    processor.setStateInformation(block.getData(), (int) block.getSize());
    EXPECT_FALSE(processor.isSuspended()) << what;
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE(parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f)
            << what << ": " << parameter->getName(32) << " = " << parameter->getValue();

    juce::MemoryBlock written;
    processor.getStateInformation(written);
    EXPECT_GT(written.getSize(), 8u) << what;
}

bool holdsText(const juce::String& attributeName)
{
    static const juce::StringArray textAttributes{"preset",    "bank", "FileName",   "Key",
                                                  "Scale",     "Name", "PresetName", "AudioBuffer",
                                                  "wavetable", "name", "LFO1"};
    return textAttributes.contains(attributeName);
}

/** Every number in the document, single or in a list, replaced by the text. */
void replaceEveryNumber(juce::XmlElement& element, const juce::String& text)
{
    const auto list = juce::StringArray::fromTokens(juce::String::repeatedString(text + ",", 16), ",", "")
                          .joinIntoString(",");
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!holdsText(element.getAttributeName(i)))
            element.setAttribute(element.getAttributeName(i), list);
    for (auto* child : element.getChildIterator())
        replaceEveryNumber(*child, text);
}
} // namespace

// Each input a fuzzer ever found, kept where the test command's fuzzing also starts from.
TEST(HostileNumbers, KeptStateBlockFindingsLoadSafely)
{
    const auto findings = juce::File(OSTREL_FUZZ_FINDINGS_DIR)
                              .getChildFile("state_block_fuzzer")
                              .findChildFiles(juce::File::findFiles, false);
    ASSERT_FALSE(findings.isEmpty());

    EveryStateObjectProcessor processor;
    processor.populate();
    for (const auto& finding : findings)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE(finding.loadFileAsData(block));
        expectSafeLoad(processor, block, finding.getFileName());
    }
}

// "positive" runs from 0.1 (its default, normalised 0) to 2: a value that is no number takes the
// default, a number beyond the range the nearer end.
TEST(HostileNumbers, AnyTextInEveryNumberOfADocumentLoadsByTheUsualRules)
{
    struct Case
    {
        juce::String text;
        float positive;
    };
    const Case cases[] = {
        {"0.00e0000400000000000", 0.0f},
        {"1e999999999999", 0.0f},
        {"-1e999999999999", 0.0f},
        {juce::String::repeatedString("9", 400), 0.0f},
        {"99999999999999999999999", 1.0f},
        {"-2147483648", 0.0f},
        {"-9223372036854775809", 0.0f},
        {"nan", 0.0f},
        {"-inf", 0.0f},
        {"0x7fffffff", 0.0f},
        {"", 0.0f},
        {"+-1", 0.0f},
        {"1.5abc", 1.0f},
        {"5e-1", 0.5f},
    };

    EveryStateObjectProcessor source;
    source.populate();
    juce::MemoryBlock populated;
    source.getStateInformation(populated);
    const auto document =
        juce::AudioProcessor::getXmlFromBinary(populated.getData(), (int) populated.getSize());
    ASSERT_NE(document, nullptr);

    for (const auto& c : cases)
    {
        juce::XmlElement hostile(*document);
        replaceEveryNumber(hostile, c.text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(hostile, block);

        EveryStateObjectProcessor processor;
        expectSafeLoad(processor, block, c.text);
        EXPECT_EQ(processor.state.getParameter("positive").getValue(), c.positive) << c.text;
    }
}
