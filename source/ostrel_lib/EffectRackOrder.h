#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** The processing order of a product's effect slots: slot numbers in order. */
class EffectRackOrder
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rackOrderChanged() = 0;
    };

    EffectRackOrder(juce::String orderName, int numSlots);

    /** Entry i takes item i (the array grows when needed); entries at or beyond the number of
        items go back to their own index. Then the listeners hear of it. */
    void setFromItems(const juce::StringArray& items);
    juce::String getAsString() const;

    const juce::String name;
    juce::Array<Listener*> listeners;
    juce::Array<int, juce::CriticalSection> order; // read by audio code under its lock

    // A document may list any number of slots; no product has more than this.
    static constexpr int maximumSlots = 4096;
};

} // namespace ostrel
