/*
 * Writes the registered state into a single XML element. Plain values become attributes of the
 * root, while objects with structure add child elements they build themselves. Names and tags come
 * from the registered objects, and loading looks them up again by the same names, so renaming one
 * cuts it off from documents already saved.
 */
#include "PluginState.h"

namespace ostrel
{

juce::XmlElement* PluginState::convertStateToXml(bool)
{
    auto document = std::make_unique<juce::XmlElement>("PluginState");

    // A record without audio returns null and leaves no child, which loading takes as the signal
    // to unload that sample.
    for (auto* sample : samples)
        if (auto element = sample->createElement())
            document->addChildElement(element.release());

    // An absent name reads back as an empty string, so leaving it out loses nothing.
    if (presetName.isNotEmpty())
        document->setAttribute("preset", presetName);
    if (bankName.isNotEmpty())
        document->setAttribute("bank", bankName);
    document->setAttribute("PresetVersion", presetVersion);

    // One namespace of attribute names: a later value of the same name replaces the earlier
    // one in its first position, which is what setAttribute does.
    for (auto* parameter : parameters)
        document->setAttribute(parameter->parameterID, (double) parameter->getValue());

    for (auto* envelope : envelopeStages)
        document->addChildElement(envelope->createElement().release());

    for (auto* stringParameter : stringParameters)
        document->setAttribute(stringParameter->name, stringParameter->value);
    for (auto* rackOrder : effectRackOrders)
        document->setAttribute(rackOrder->name, rackOrder->getAsString());

    for (auto* wavetable : wavetables)
    {
        // An embedded table travels inside the document as a child; otherwise just its relative
        // path is stored, to be looked up when loading.
        if (wavetable->embedded)
            document->addChildElement(wavetable->createElement().release());
        else
            document->setAttribute(wavetable->name, wavetable->relativePath);
    }

    // This call also switches the live sequencer object to format 2, so saving is not purely a
    // read.
    document->addChildElement(sequencerSteps.createElement().release());

    for (auto* client : stateClients)
        if (auto element = client->createStateElement())
            document->addChildElement(element.release());

    for (auto* array : floatArrayParameters)
        document->setAttribute(array->name, array->getAsString());

    for (auto* group : floatArrayGroups)
        document->addChildElement(group->createElement().release());

    // Held by a unique_ptr until here so that an early exit would free it; from now on the caller
    // must delete it.
    return document.release();
}

} // namespace ostrel
