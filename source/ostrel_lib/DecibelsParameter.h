#pragma once

#include "ArvoAudioParameter.h"

namespace ostrel
{

/** A level in decibels: "+0.00 dB", "-3.50 dB", and "-INF dB" at or below the floor. */
class DecibelsParameter : public ArvoAudioParameter
{
public:
    DecibelsParameter(const juce::String& parameterID, juce::String name, float defaultValue, float minValue,
                      float maxValue, float interval, float skew);

    juce::String getText(float normalisedValue, int maximumStringLength) const override;

    float minusInfinityDb = -95.0f;

protected:
    bool parseRangedValue(const juce::String& text, float& rangedValue) const override;
};

} // namespace ostrel
