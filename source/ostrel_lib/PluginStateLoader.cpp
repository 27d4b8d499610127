/*
 * Applies a state document to the registered objects in a fixed order, between a "before" and an
 * "after" call to the listeners. The names and preset version are read first, because parameter
 * conversion depends on the version. Depending on the kind of object, missing data means a
 * default, an empty value, an unload or no change. The host is told last, once the new state is in
 * place.
 */
#include "ArvoAudioProcessor.h"
#include "ListenerWalk.h"
#include "NumberText.h"
#include "PluginState.h"

namespace ostrel
{

void PluginState::updateStateFromXML(juce::XmlElement* document, bool)
{
    // Rejected before any listener is called, so each "before" call that goes out is followed by a
    // load. The tag is compared without regard to case.
    if (document == nullptr || !document->getTagName().equalsIgnoreCase("PluginState"))
        return;

    walkLastFirst(listeners, [](Listener& l) { l.beforePresetLoaded(); });

    presetName = document->getStringAttribute("preset");
    bankName = document->getStringAttribute("bank");
    // Must be set before applyParameters, which compares it with presetVersion.
    loadedPresetVersion = intAttribute(*document, "PresetVersion");

    // An envelope without an element in the document keeps its current stages.
    for (auto* envelope : envelopeStages)
        if (auto* element = document->getChildByName(envelope->name))
            envelope->applyElement(*element);

    for (auto* stringParameter : stringParameters)
        stringParameter->setValueAndNotify(
            document->getStringAttribute(stringParameter->name, stringParameter->defaultValue));

    for (auto* rackOrder : effectRackOrders)
    {
        // A missing attribute gives an empty string and so an empty list, which is still handed to
        // the rack order.
        juce::StringArray items;
        items.addTokens(document->getStringAttribute(rackOrder->name), ",", "");
        rackOrder->setFromItems(items);
    }

    applyParameters(*document);

    for (auto* sample : samples)
        sample->loadFrom(*document);

    // Without this element the current pattern stays as it is.
    if (auto* sequencer = document->getChildByName("SeqPreset"))
        sequencerSteps.applyElement(*sequencer);

    // Called even when the document has no such child: the client then gets null and can decide
    // what absence means.
    for (auto* client : stateClients)
        client->restoreStateElement(document->getChildByName(client->name));

    for (auto* wavetable : wavetables)
        wavetable->applyDocument(*document, juce::File(dataFolder), useExpansionsFolder);

    for (auto* array : floatArrayParameters)
        array->setFromString(document->getStringAttribute(array->name));

    // JUCE's getChildByName ignores case, so the second comparison turns away a child whose tag
    // differs from the group name in case alone.
    for (auto* group : floatArrayGroups)
        if (auto* element = document->getChildByName(group->name))
            if (element->getTagName() == group->name)
                group->rebuildFrom(*element);

    // Comes after all the sections above, so listeners see the complete new state.
    walkLastFirst(listeners, [](Listener& l) { l.presetLoaded(); });

    processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails()
                                    .withLatencyChanged(true)
                                    .withParameterInfoChanged(true)
                                    .withProgramChanged(true)
                                    .withNonParameterStateChanged(true));
}

void PluginState::applyParameters(const juce::XmlElement& document)
{
    // Null when the processor is of another class; values from older presets are then used
    // unconverted.
    auto* owner = dynamic_cast<ArvoAudioProcessor*>(&processor);

    for (auto* parameter : parameters)
    {
        // A parameter missing from the document goes back to its default.
        auto value = document.hasAttribute(parameter->parameterID)
                         ? (float) readDouble(document.getStringAttribute(parameter->parameterID))
                         : parameter->getDefaultValue();
        // "nan", "inf" or a number beyond float range in a document is no value at all, and a
        // value beyond the ends is the end, as for a host's value.
        value = std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : parameter->getDefaultValue();

        if (!parameter->loadSilently)
        {
            // With presetVersion 3 and a document of version 2 the owner may replace the value;
            // with version 3 or later it is used as read. The owner is given the value already
            // limited to 0 to 1, or the default.
            if (owner != nullptr && loadedPresetVersion < presetVersion)
                value = owner->LoadingOldParameterValueFromPreset(parameter->parameterID, value,
                                                                  loadedPresetVersion);
            // Called even when the value is unchanged, unlike the silent branch below.
            parameter->setValue(value);
        }
        else if (parameter->getValue() != value)
        {
            parameter->setValueSilently(value);
        }
    }
}

} // namespace ostrel
