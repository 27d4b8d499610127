/*
 * Turns a numbered family of float arrays into a state element and back, using each member's name
 * as the key of its attribute in both directions.
 */
#include "FloatArrayGroup.h"

#include "NumberText.h"

namespace ostrel
{

FloatArrayGroup::FloatArrayGroup(juce::String groupName, int valuesPerMember)
    : name(std::move(groupName))
    , memberSize(juce::jmax(0, valuesPerMember))
{
}

void FloatArrayGroup::rebuildFrom(const juce::XmlElement& element)
{
    // Deletes the old arrays, so pointers to them must not be kept across a rebuild.
    members.clear();

    const auto count = intAttribute(element, "size");
    if (count < 1)
        return;

    for (int i = 0; i < juce::jmin(count, maximumMembers); ++i)
    {
        auto* member = members.add(new FloatArrayParameter(name + juce::String(i), memberSize, true));
        member->listeners.addIfNotAlreadyThere(this);
        // A missing attribute reads as empty text and leaves the new array at zero.
        member->setFromString(element.getStringAttribute(member->name));
    }
}

std::unique_ptr<juce::XmlElement> FloatArrayGroup::createElement() const
{
    auto element = std::make_unique<juce::XmlElement>(name);
    element->setAttribute("size", members.size());
    for (auto* member : members)
        element->setAttribute(member->name, member->getAsString());
    return element;
}

} // namespace ostrel
