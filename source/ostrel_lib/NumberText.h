#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Numbers read from text this product did not write itself: state documents and presets, the
    editor size file, a host's text for a parameter, command lines and the logs of libraries.

    Each reads the leading number the way juce::String::getIntValue, getLargeIntValue and
    getDoubleValue read it (white space first, then the number; whatever follows is ignored, and
    text without a number is 0), so every text those read well gives the same value here. Unlike
    them, these have a defined result for every text: a whole number beyond its type's range gives
    the nearest end of the range, and a decimal one with any exponent or any count of digits gives
    the nearest double, infinity past the largest and zero below the smallest. "nan" and "inf"
    (either sign, any case) read as NaN and infinity, as in JUCE; callers decide what those become.

    What follows the number's digits, including a hexadecimal "0x", is not read: "0x10" is 0. */
int readInt(const juce::String& text) noexcept;
juce::int64 readInt64(const juce::String& text) noexcept;
double readDouble(const juce::String& text) noexcept;

/** True when the whole text is one decimal number and nothing else: an optional sign, digits with
    at most one point among them, and an optional exponent ("-3", "0.5", ".5", "1e-3"). For
    options typed by a user, where "1-2" or "0x10" is a mistake to point out rather than a 1 or a 0. */
bool isDecimalNumber(const juce::String& text) noexcept;

/** The named attribute read by the functions above, or the fallback when the element lacks it. */
int intAttribute(const juce::XmlElement& element, const juce::StringRef name, int fallback = 0);
double doubleAttribute(const juce::XmlElement& element, const juce::StringRef name, double fallback = 0.0);

} // namespace ostrel
