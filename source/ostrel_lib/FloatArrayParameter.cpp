/*
 * Converts a fixed-size float array to and from comma-separated text, as decimals or as
 * hundredths.
 */
#include "FloatArrayParameter.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

// The zeroed spare elements keep element 0 readable for getAsString even when the size is 0.
FloatArrayParameter::FloatArrayParameter(juce::String arrayName, int numValues, bool storeAsFloats)
    : name(std::move(arrayName))
    , isFloat(storeAsFloats)
    , size(juce::jmax(0, numValues))
    , values((size_t) size + 4, true)
{
}

juce::String FloatArrayParameter::getAsString() const
{
    // As a percentage, 0.256 is written as 25 and reads back as about 0.25.
    auto text = [this](int i)
    { return isFloat ? juce::String(values[i]) : juce::String((int) (values[i] * 100.0f)); };

    juce::StringArray items;
    items.add(text(0));
    for (int i = 1; i < size; ++i)
        items.add(text(i));
    return items.joinIntoString(",");
}

void FloatArrayParameter::setFromString(const juce::String& text)
{
    if (text.isEmpty())
        return;

    juce::StringArray items;
    items.addTokens(text, ",", "");
    // Elements past the end of a shorter text keep their values; surplus items are ignored.
    const auto count = juce::jmin(items.size(), size);
    for (int i = 0; i < count; ++i)
        values[i] = isFloat ? (float) readDouble(items[i]) : (float) readInt(items[i]) * 0.01f;

    walkLastFirst(listeners, [this](Listener& l) { l.floatArrayChanged(*this); });
}

} // namespace ostrel
