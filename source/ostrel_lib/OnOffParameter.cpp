/*
 * Shows a switch as On or Off and accepts such words, or the base class's formats, as input.
 */
#include "OnOffParameter.h"

namespace ostrel
{

juce::String OnOffParameter::getText(float normalisedValue, int) const
{
    // Just an exact zero is Off; 0.3 shows On.
    return normalisedValue != 0.0f ? "On" : "Off";
}

bool OnOffParameter::parseRangedValue(const juce::String& text, float& rangedValue) const
{
    const auto word = text.trim().toLowerCase();

    if (word == "on" || word == "true" || word == "yes")
    {
        // The word selects the end of the parameter's range, not a fixed 1.
        rangedValue = getRange().end;
        return true;
    }

    if (word == "off" || word == "false" || word == "no")
    {
        rangedValue = getRange().start;
        return true;
    }

    return ArvoAudioParameter::parseRangedValue(text, rangedValue);
}

} // namespace ostrel
