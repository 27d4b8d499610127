/*
 * Checks the byte count before the dot against the text after it, then lets JUCE decode the whole.
 */
#include "BoundedBase64.h"

#include "NumberText.h"

namespace ostrel
{

bool decodeBase64Bounded(const juce::String& text, juce::MemoryBlock& result)
{
    const auto dot = text.indexOfChar('.');
    if (dot <= 0)
        return false;

    const auto sizeText = text.substring(0, dot).trim();
    if (!sizeText.containsOnly("0123456789") || sizeText.length() > 10)
        return false;

    // Each base-64 character carries six bits.
    const auto declared = readInt64(sizeText);
    // Twelve characters carry 12 * 6 / 8 = 9 bytes, so a count of 10 is refused.
    const auto available = (juce::int64)(text.length() - dot - 1) * 6 / 8;
    if (declared > available)
        return false;

    return result.fromBase64Encoding(text);
}

} // namespace ostrel
