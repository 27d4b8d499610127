#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Reads a state document from text that came from outside (a host's session file).

    A strict reader for the XML our documents use: a declaration, comments, elements with quoted
    attributes, text with the five named and the numeric character references, and CDATA. It
    reads every byte at most a few times and never recurses deeper than maximumDepth, so no
    input makes it hang or run out of stack; anything else it does not expect makes it answer
    null. (JUCE's own parser makes the best of broken text, and some broken texts make it loop
    or read past the end.) */
std::unique_ptr<juce::XmlElement> parseStateDocument(const char* text, size_t length);

inline constexpr int maximumDocumentDepth = 64;

} // namespace ostrel
