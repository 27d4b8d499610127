#pragma once

#include <juce_core/juce_core.h>

#include "FloatArrayParameter.h"

namespace ostrel
{

/** A resizable named family of float arrays, named "<name>0", "<name>1", ... in the document. */
class FloatArrayGroup : public FloatArrayParameter::Listener
{
public:
    FloatArrayGroup(juce::String groupName, int valuesPerMember);
    ~FloatArrayGroup() override = default;

    /** Rebuilds the members from a document element: its "size" members, each filled from the
        attribute of its name. */
    void rebuildFrom(const juce::XmlElement& element);
    /** The document element: tag = name, "size", then one attribute per member. */
    std::unique_ptr<juce::XmlElement> createElement() const;

    void floatArrayChanged(FloatArrayParameter&) override {}

    // A document may ask for any number of members; more than this is not a real state.
    static constexpr int maximumMembers = 4096;

    const juce::String name;
    const int memberSize;
    juce::OwnedArray<FloatArrayParameter> members;
};

} // namespace ostrel
