/*
 * Keeps a named text and tells its listeners of every set, even of an equal text.
 */
#include "StringParameter.h"

#include "ListenerWalk.h"

namespace ostrel
{

// Members initialise in declaration order, so value copies defaultText before defaultValue moves
// from it.
StringParameter::StringParameter(juce::String parameterName, juce::String defaultText)
    : name(std::move(parameterName))
    , value(defaultText)
    , defaultValue(std::move(defaultText))
    , identifier(name.isEmpty() ? juce::Identifier("unnamed") : juce::Identifier(name))
{
}

void StringParameter::setValueAndNotify(const juce::String& newValue)
{
    value = newValue;
    walkLastFirst(listeners, [this](Listener& l) { l.stringParameterChanged(name, value); });
}

} // namespace ostrel
