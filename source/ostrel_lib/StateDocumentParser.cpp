/*
 * Builds a tree of juce::XmlElement from text in one forward pass. parseStateDocument checks the
 * pointer and the UTF-8, then a Reader moves position towards end: readDocument handles what
 * surrounds the root, readElement calls itself for each child, and readName, readText and
 * readReference take the smaller pieces. Failure is final: fail() sets failed and moves position
 * to end, so the scanning loops stop and callers need only hand null or false upwards. The Reader
 * points into the caller's text without copying it, so the text must outlive it, and one Reader
 * serves one document.
 */
#include "StateDocumentParser.h"

#include <cstring>
#include <string>

namespace ostrel
{

namespace
{
class Reader
{
public:
    Reader(const char* text, size_t length)
        : position(text)
        , end(text + length)
    {
        // Hosts may hand back the terminating zero with the text.
        while (end > position && end[-1] == 0)
            --end;
    }

    std::unique_ptr<juce::XmlElement> readDocument()
    {
        // A zero byte inside the text is no character of a document, and JUCE's string
        // functions read such texts wrongly.
        if (std::memchr(position, 0, (size_t) (end - position)) != nullptr)
            return nullptr;

        skipMisc();
        // The root counts as depth 1, so 64 nested levels are accepted and a 65th fails the whole
        // document.
        auto root = readElement(1);
        if (root == nullptr)
            return nullptr;
        skipMisc();
        // A second root or stray text leaves position short of end and is refused. The failed test
        // is needed as well, because fail() also puts position at end: an unclosed comment after
        // the root would otherwise pass as a complete document.
        return position == end && !failed ? std::move(root) : nullptr;
    }

private:
    bool atEnd() const { return position >= end; }
    // Gives 0 past the end. Zero bytes inside the text were refused beforehand, so while parsing 0
    // can only mean the end, and literals can be compared there without a bounds check.
    char peek(size_t offset = 0) const { return position + offset < end ? position[offset] : 0; }

    bool startsWith(const char* literal) const
    {
        for (size_t i = 0; literal[i] != 0; ++i)
            if (peek(i) != literal[i])
                return false;
        return true;
    }

    /** Moves past the next occurrence of the literal; fails when there is none. */
    bool skipPast(const char* literal)
    {
        const auto literalLength = std::strlen(literal);
        for (; position + literalLength <= end; ++position)
            if (std::memcmp(position, literal, literalLength) == 0)
            {
                position += literalLength;
                return true;
            }
        return fail();
    }

    // Returns false so that a bool method can fail and leave in one statement.
    bool fail()
    {
        failed = true;
        position = end;
        return false;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart(char c)
    {
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are all taken as name
        // characters. The cast matters where char is signed, since they would be negative there.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               (unsigned char) c >= 0x80;
    }
    static bool isNameChar(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    void skipSpace()
    {
        while (!atEnd() && isSpace(*position))
            ++position;
    }

    /** White space, comments and processing instructions (the XML declaration among them). */
    void skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<!--"))
                skipPast("-->");
            else if (startsWith("<?"))
                skipPast("?>");
            else
                return;
            if (failed)
                return;
        }
    }

    juce::String readName()
    {
        const auto* start = position;
        if (atEnd() || !isNameStart(*position))
        {
            fail();
            return {};
        }
        while (!atEnd() && isNameChar(*position))
            ++position;
        return juce::String::fromUTF8(start, (int) (position - start));
    }

    /** Text up to the stop character, with character references decoded. */
    bool readText(char stop, std::string& out)
    {
        // Decoded characters go to out and are not scanned again, so "&amp;lt;" becomes the text
        // "&lt;" and not "<".
        while (!atEnd() && *position != stop)
        {
            const auto c = *position;
            if (c == '<' && stop != '<')
                return fail();
            if (c != '&')
            {
                out += c;
                ++position;
                continue;
            }
            if (!readReference(out))
                return false;
        }
        // Running out of text is an error for an attribute value, whose quote is missing. For
        // element text it counts as success here, and readElement makes its own test for the end.
        return !atEnd() || stop == '<' ? true : fail();
    }

    bool readReference(std::string& out)
    {
        static const std::pair<const char*, char> named[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [entity, character] : named)
            if (startsWith(entity))
            {
                out += character;
                position += std::strlen(entity);
                return true;
            }

        if (!startsWith("&#"))
            return fail();
        position += 2;
        const bool hex = peek() == 'x';
        if (hex)
            ++position;

        // Eight digits cannot overflow 32 bits, even as hex ffffffff. For example "&#x41;" gives 4
        // * 16 + 1 = 65 and "&#65;" gives 6 * 10 + 5 = 65, both the letter A.
        juce::uint32 code = 0;
        int digits = 0;
        for (; !atEnd() && *position != ';' && digits < 8; ++position, ++digits)
        {
            const auto value =
                juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char) *position);
            if (value < 0 || (!hex && value > 9))
                return fail();
            code = code * (hex ? 16u : 10u) + (juce::uint32) value;
        }
        // A ninth digit ends the loop too, but then the next character is not ';' and the
        // reference is refused.
        if (digits == 0 || peek() != ';' || code == 0 || code > 0x10ffff)
            return fail();
        ++position;

        char utf8[8] = {};
        const auto written = juce::CharPointer_UTF8::getBytesRequiredFor((juce::juce_wchar) code);
        juce::CharPointer_UTF8 writer(utf8);
        writer.write((juce::juce_wchar) code);
        out.append(utf8, written);
        return true;
    }

    std::unique_ptr<juce::XmlElement> readElement(int depth)
    {
        if (depth > maximumDocumentDepth || peek() != '<')
        {
            fail();
            return nullptr;
        }
        ++position;
        const auto tag = readName();
        if (failed)
            return nullptr;
        auto element = std::make_unique<juce::XmlElement>(tag);

        for (;;)
        {
            // Noted before the space is skipped: an attribute needs white space in front of it, so
            // <a b="1"c="2"> is refused, while "/>" and ">" may follow directly.
            const auto hadSpace = !atEnd() && isSpace(*position);
            skipSpace();
            if (startsWith("/>"))
            {
                position += 2;
                return element;
            }
            if (peek() == '>')
            {
                ++position;
                break;
            }
            if (!hadSpace)
            {
                fail();
                return nullptr;
            }

            const auto attributeName = readName();
            skipSpace();
            if (failed || peek() != '=')
            {
                fail();
                return nullptr;
            }
            ++position;
            skipSpace();
            const auto quote = peek();
            if (quote != '"' && quote != '\'')
            {
                fail();
                return nullptr;
            }
            ++position;
            std::string value;
            if (!readText(quote, value))
                return nullptr;
            ++position; // the closing quote
            // A repeated attribute name overwrites the earlier value, so the last one counts.
            element->setAttribute(attributeName, juce::String::fromUTF8(value.data(), (int) value.size()));
        }

        for (;;)
        {
            std::string text;
            if (!readText('<', text) || atEnd())
            {
                fail();
                return nullptr;
            }
            // Indentation between elements makes no text nodes. Text with anything visible in it
            // is kept whole, its outer spaces included.
            if (juce::String::fromUTF8(text.data(), (int) text.size()).containsNonWhitespaceChars())
                element->addTextElement(juce::String::fromUTF8(text.data(), (int) text.size()));

            if (startsWith("</"))
            {
                position += 2;
                const auto closing = readName();
                skipSpace();
                if (failed || closing != tag || peek() != '>')
                {
                    fail();
                    return nullptr;
                }
                ++position;
                return element;
            }
            if (startsWith("<!--"))
            {
                if (!skipPast("-->"))
                    return nullptr;
                // A comment splits the text around it: ab<!--x-->cd gives two text elements.
                continue;
            }
            if (startsWith("<![CDATA["))
            {
                position += 9;
                const auto* start = position;
                if (!skipPast("]]>"))
                    return nullptr;
                // position now lies behind the three characters of "]]>", hence the 3. The content
                // is taken as it stands, with no references decoded and white space kept.
                element->addTextElement(juce::String::fromUTF8(start, (int) (position - 3 - start)));
                continue;
            }

            // Whatever else begins with '<' must be a child element. A processing instruction
            // inside an element therefore fails in readName, because '?' starts no name.
            auto child = readElement(depth + 1);
            if (child == nullptr)
                return nullptr;
            // The parent owns the child from here on. On the failing paths the unique_ptr frees
            // the part of the tree built so far.
            element->addChildElement(child.release());
        }
    }

    const char* position;
    const char* end;
    bool failed = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseStateDocument(const char* text, size_t length)
{
    if (text == nullptr ||
        !juce::CharPointer_UTF8::isValidString(text, (int) juce::jmin(length, (size_t) INT32_MAX)))
        return nullptr;
    return Reader(text, length).readDocument();
}

} // namespace ostrel
