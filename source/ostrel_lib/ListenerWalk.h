#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Calls every listener of a list from the most recently added to the first. The position is
    clamped to the list's size before each call, so a listener may remove itself (or others)
    while it is being notified. */
template <typename ListenerType, typename Callback>
void walkLastFirst(juce::Array<ListenerType*>& listeners, Callback&& callback)
{
    for (int i = listeners.size(); --i >= 0;)
    {
        callback(*listeners.getUnchecked(i));
        i = juce::jmin(i, listeners.size());
    }
}

} // namespace ostrel
