#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A named array of floats in the state document, as decimals or as whole percentages. */
class FloatArrayParameter
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void floatArrayChanged(FloatArrayParameter& array) = 0;
    };

    FloatArrayParameter(juce::String arrayName, int numValues, bool storeAsFloats);

    /** Comma-separated values: short float texts, or each value x 100 truncated to an integer.
        The first value is always written. */
    juce::String getAsString() const;
    /** Reads as many values as the text has (up to the size) and tells the listeners; an empty
        text changes nothing. */
    void setFromString(const juce::String& text);

    float getValue(int index) const { return values[index]; }
    void setValue(int index, float newValue) { values[index] = newValue; }
    int getSize() const { return size; }

    const juce::String name;
    const bool isFloat;
    juce::CriticalSection lock; // for readers on other threads
    juce::Array<Listener*> listeners;

private:
    const int size;
    juce::HeapBlock<float> values;
};

} // namespace ostrel
