#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** juce::MemoryBlock::fromBase64Encoding for text from outside: that call sizes the block from
    the number in front of the text, so a document could make it allocate gigabytes. Here the
    number must fit the text that follows it, or nothing is decoded. */
bool decodeBase64Bounded(const juce::String& text, juce::MemoryBlock& result);

} // namespace ostrel
