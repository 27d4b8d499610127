#pragma once

#include "ArvoAudioParameter.h"

namespace ostrel
{

/** A switch: reads "On" for any value other than 0, "Off" for 0. */
class OnOffParameter : public ArvoAudioParameter
{
public:
    using ArvoAudioParameter::ArvoAudioParameter;

    juce::String getText(float normalisedValue, int maximumStringLength) const override;

protected:
    bool parseRangedValue(const juce::String& text, float& rangedValue) const override;
};

} // namespace ostrel
