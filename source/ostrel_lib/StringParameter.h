#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A named text value of the state document (not host-automatable). */
class StringParameter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stringParameterChanged(const juce::String& name, const juce::String& newValue) = 0;
    };

    StringParameter(juce::String parameterName, juce::String defaultText);

    /** Sets the value and tells the listeners, last added first. */
    void setValueAndNotify(const juce::String& newValue);

    juce::Array<Listener*> listeners;
    const juce::String name;
    juce::String value;
    const juce::String defaultValue;
    const juce::Identifier identifier;
};

} // namespace ostrel
