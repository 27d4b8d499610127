#include "ProcessorSetup.h"

#include <mutex>

#include "DescriptorInputStream.h"
#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
void setRanged(OstrelZorozirAudioProcessor& processor, const char* id, float ranged)
{
    auto& parameter = processor.state.getParameter(id);
    parameter.setValueNotifyingHost(parameter.normalise(ranged));
}

bool applyLayout(OstrelZorozirAudioProcessor& processor, int numChannels)
{
    const auto set = numChannels <= 2 ? juce::AudioChannelSet::canonicalChannelSet(numChannels)
                                      : juce::AudioChannelSet::discreteChannels(numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return processor.setBusesLayout(layout);
}
} // namespace

ProcessorSetup::ProcessorSetup(const RenderOptions& renderOptions, juce::String& error)
    : options(renderOptions)
{
    if (options.loadState.empty())
        return;

    DescriptorInputStream stream(options.loadState);
    if (!stream.isOpen())
    {
        error = "cannot load state from " + juce::String(options.loadState) + ": " + stream.error();
        return;
    }
    stateDocument = juce::parseXML(stream.readEntireStreamAsString());
    if (stateDocument == nullptr || !stateDocument->hasTagName("PluginState"))
    {
        stateDocument.reset();
        error = "cannot load state from " + juce::String(options.loadState) + ": not a PluginState document";
    }
}

std::unique_ptr<OstrelZorozirAudioProcessor> ProcessorSetup::create(int numChannels,
                                                                    std::optional<float> gainDb) const
{
    // The processor's state registry builds a JUCE look-and-feel, whose constructor sets a
    // process-wide font hook: renders on other threads make their processors one at a time.
    static std::mutex constructionLock;
    const std::lock_guard<std::mutex> oneAtATime(constructionLock);

    auto processor = std::make_unique<OstrelZorozirAudioProcessor>();
    if (!applyLayout(*processor, numChannels))
        return nullptr;

    if (stateDocument != nullptr)
    {
        // A copy per processor: renders on other threads read the same document.
        juce::XmlElement document(*stateDocument);
        processor->state.updateStateFromXML(&document, false);
    }

    if (options.thresholdDb)
        setRanged(*processor, parameters::threshold.id, *options.thresholdDb);
    if (gainDb || options.gainDb)
        setRanged(*processor, parameters::gain.id, gainDb ? *gainDb : *options.gainDb);
    if (options.positiveDrive)
        setRanged(*processor, parameters::positive.id, *options.positiveDrive);
    if (options.negativeDrive)
        setRanged(*processor, parameters::negative.id, *options.negativeDrive);
    if (options.saturate)
        setRanged(*processor, parameters::saturate.id, *options.saturate ? 1.0f : 0.0f);
    return processor;
}

float ProcessorSetup::configuredGainDb() const
{
    auto processor = create(2);
    return processor->state.getParameter(parameters::gain.id).getRangedValue();
}
