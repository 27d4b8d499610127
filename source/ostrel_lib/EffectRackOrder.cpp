/*
 * Keeps the slot order as a list of integers, read from and written to comma-separated text, under
 * the array's own lock.
 */
#include "EffectRackOrder.h"

#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

EffectRackOrder::EffectRackOrder(juce::String orderName, int numSlots)
    : name(std::move(orderName))
{
    for (int i = 0; i < numSlots; ++i)
        order.add(i);
}

void EffectRackOrder::setFromItems(const juce::StringArray& items)
{
    {
        const juce::ScopedLock lock(order.getLock());
        const auto count = juce::jmin(items.size(), maximumSlots);
        for (int i = 0; i < count; ++i)
        {
            if (i < order.size())
                order.set(i, readInt(items[i]));
            else
                order.add(readInt(items[i]));
        }
        // With four slots, the items 1 and 0 give 1,0,2,3.
        for (int i = count; i < order.size(); ++i)
            order.set(i, i);
    }

    // The lock is released by now, so listeners do not hold up audio code that reads the order.
    walkLastFirst(listeners, [](Listener& l) { l.rackOrderChanged(); });
}

juce::String EffectRackOrder::getAsString() const
{
    const juce::ScopedLock lock(order.getLock());
    juce::StringArray items;
    for (auto slot : order)
        items.add(juce::String(slot));
    return items.joinIntoString(",");
}

} // namespace ostrel
