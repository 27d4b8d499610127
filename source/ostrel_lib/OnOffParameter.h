#pragma once

#include "ArvoAudioParameter.h"

namespace ostrel
{

/** A switch: reads "On" for any value other than 0, "Off" for 0. Hosts are told it has two
    states, so that they draw a switch rather than a slider. */
class OnOffParameter : public ArvoAudioParameter
{
public:
    using ArvoAudioParameter::ArvoAudioParameter;

    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    bool isBoolean() const override { return true; }
    bool isDiscrete() const override { return true; }
    int getNumSteps() const override { return 2; }

protected:
    bool parseRangedValue(const juce::String& text, float& rangedValue) const override;
};

} // namespace ostrel
