/*
 * Converts a level between its normalised value and decibel text, with a floor at and below which
 * it reads as minus infinity.
 */
#include "DecibelsParameter.h"

namespace ostrel
{

DecibelsParameter::DecibelsParameter(const juce::String& parameterIDToUse, juce::String nameToUse,
                                     float defaultRangedValue, float minValue, float maxValue, float interval,
                                     float skew)
    : ArvoAudioParameter(parameterIDToUse, std::move(nameToUse), defaultRangedValue, minValue, maxValue,
                         interval, skew)
{
}

juce::String DecibelsParameter::getText(float normalisedValue, int) const
{
    const auto decibels = toRanged(normalisedValue);
    juce::String text;

    if (decibels > minusInfinityDb)
    {
        // A negative number brings its own sign; zero counts as positive and gives "+0.00".
        if (decibels >= 0.0f)
            text << "+";
        text << juce::String(decibels, 2);
    }
    else
    {
        text << "-INF";
    }

    return text + " dB";
}

bool DecibelsParameter::parseRangedValue(const juce::String& text, float& rangedValue) const
{
    if (text.trim().startsWithIgnoreCase("-inf"))
    {
        // Takes the lower of floor and range start: a range from -60 gives -95, one from -120
        // gives -120.
        rangedValue = juce::jmin(minusInfinityDb, getRange().start);
        return true;
    }

    return ArvoAudioParameter::parseRangedValue(text, rangedValue);
}

} // namespace ostrel
