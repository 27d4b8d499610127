/*
 * Runs the strict document parser over text written by JUCE and over damaged text, expecting an
 * equivalent tree or null. The helper turns a string into the pointer and byte count the parser
 * takes. Inputs with zero bytes call the parser directly, because a JUCE string built from a
 * literal ends at the first zero.
 */
#include <gtest/gtest.h>

#include "StateDocumentParser.h"

namespace
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating zero: "<a/>" gives 5, so 4 is passed.
    return ostrel::parseStateDocument(utf8.getAddress(), utf8.sizeInBytes() - 1);
}
} // namespace

TEST(StateDocumentParser, ReadsWhatJuceWrites)
{
    juce::XmlElement document("PluginState");
    document.setAttribute("preset", "Warm & \"Loud\" <1> 'x' \xc3\xa9t\xc3\xa9");
    document.setAttribute("threshold", 0.25);
    auto* child = document.createNewChildElement("SeqPreset");
    child->setAttribute("Seq", "1,2,0.50000,1");
    document.createNewChildElement("Notes")->addTextElement("a < b & c");

    // The default format adds line breaks and indentation, which must not turn into extra
    // children; the single-line one has none.
    for (auto format : {juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine()})
    {
        auto parsed = parse(document.toString(format));
        ASSERT_NE(parsed, nullptr);
        // False means that attribute order must match as well.
        EXPECT_TRUE(parsed->isEquivalentTo(&document, false));
    }

    auto withExtras =
        parse("\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- saved --><PluginState a='1' b = \"&#65;&#x42;\">"
              "<![CDATA[<raw>]]><C/></PluginState>\n\0\0");
    EXPECT_EQ(withExtras, nullptr) << "a byte-order mark is not part of our documents";

    // Covers single quotes, spaces around the equals sign and both kinds of numeric reference:
    // decimal 65 is A and hexadecimal 42 is B.
    auto extras = parse("<?xml version=\"1.0\"?>\n<!-- saved --><PluginState a='1' b = \"&#65;&#x42;\">"
                        "<![CDATA[<raw>]]><C/></PluginState>\n");
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->getStringAttribute("b"), "AB");
    EXPECT_EQ(extras->getAllSubText(), "<raw>");
    EXPECT_NE(extras->getChildByName("C"), nullptr);
}

TEST(StateDocumentParser, RejectsAnythingElse)
{
    // The references fail at both ends of the range: 0 is no XML character, and 0x110000 is one
    // past the last Unicode code point.
    const char* broken[] = {
        "",
        "   ",
        "<PluginState",
        "<PluginState a=\"1\"",
        "<PluginState a=1/>",
        "<PluginState a=\"1\"b=\"2\"/>",
        "<PluginState a=\"<\"/>",
        "<PluginState><Child></PluginState>",
        "<PluginState></Other>",
        "<PluginState/><Second/>",
        "<PluginState a=\"&bogus;\"/>",
        "<PluginState a=\"&#0;\"/>",
        "<PluginState a=\"&#x110000;\"/>",
        "<PluginState><!-- never closed </PluginState>",
        "<?xml version=\"1.0\"",
        "<PluginState b`nk=\"Factory\" PresetV<?xml version=\"1.0\"?> <PluginState/>",
        "<1PluginState/>",
        "<PluginState a=\"\xff\"/>",
    };
    for (auto* text : broken)
        EXPECT_EQ(parse(juce::String::fromUTF8(text)), nullptr) << text;

    // A zero byte inside the text (trailing ones are the terminator and allowed).
    const char withZero[] = "<PluginState a=\"1\0,2\"/>";
    EXPECT_EQ(ostrel::parseStateDocument(withZero, sizeof(withZero) - 1), nullptr);
    // Subtracting one drops the literal's implicit terminator, so the two written zeros stay
    // inside the counted length.
    const char terminated[] = "<PluginState a=\"1,2\"/>\0\0";
    EXPECT_NE(ostrel::parseStateDocument(terminated, sizeof(terminated) - 1), nullptr);

    // Nesting deeper than any document of ours is refused without recursing through it.
    const auto deep =
        juce::String::repeatedString("<a>", 100000) + juce::String::repeatedString("</a>", 100000);
    EXPECT_EQ(parse(deep), nullptr);
    // The limit is inclusive: exactly maximumDocumentDepth nested elements still parse.
    const auto allowed = juce::String::repeatedString("<a>", ostrel::maximumDocumentDepth) +
                         juce::String::repeatedString("</a>", ostrel::maximumDocumentDepth);
    EXPECT_NE(parse(allowed), nullptr);
}
