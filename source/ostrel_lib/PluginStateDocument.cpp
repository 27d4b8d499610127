#include "PluginState.h"

#include "ListenerWalk.h"

namespace ostrel
{

juce::XmlElement* PluginState::convertStateToXml(bool)
{
    auto document = std::make_unique<juce::XmlElement>("PluginState");

    if (presetName.isNotEmpty())
        document->setAttribute("preset", presetName);
    if (bankName.isNotEmpty())
        document->setAttribute("bank", bankName);
    document->setAttribute("PresetVersion", presetVersion);

    for (auto* parameter : parameters)
        document->setAttribute(parameter->parameterID, (double) parameter->getValue());

    return document.release();
}

void PluginState::updateStateFromXML(juce::XmlElement* document, bool)
{
    if (document == nullptr || !document->getTagName().equalsIgnoreCase("PluginState"))
        return;

    walkLastFirst(listeners, [](Listener& l) { l.beforePresetLoaded(); });

    presetName = document->getStringAttribute("preset");
    bankName = document->getStringAttribute("bank");
    loadedPresetVersion = document->getStringAttribute("PresetVersion").getIntValue();

    for (auto* parameter : parameters)
    {
        auto loaded = document->hasAttribute(parameter->parameterID)
                          ? (float) document->getDoubleAttribute(parameter->parameterID)
                          : parameter->getDefaultValue();
        parameter->setValue(loaded);
    }

    walkLastFirst(listeners, [](Listener& l) { l.presetLoaded(); });

    processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withParameterInfoChanged(true)
                                    .withProgramChanged(true).withLatencyChanged(true)
                                    .withNonParameterStateChanged(true));
}

} // namespace ostrel
