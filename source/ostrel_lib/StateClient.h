#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace ostrel
{

/** An outside object that keeps one child element of the state document. */
class StateClient
{
public:
    explicit StateClient(juce::String clientName)
        : name(std::move(clientName))
    {
    }
    virtual ~StateClient() = default;

    /** A new element for the document, or null. */
    virtual std::unique_ptr<juce::XmlElement> createStateElement() = 0;
    /** The matching child of a loaded document, or null when it has none. */
    virtual void restoreStateElement(const juce::XmlElement* element) = 0;

    const juce::String name; // tag of its element
};

} // namespace ostrel
