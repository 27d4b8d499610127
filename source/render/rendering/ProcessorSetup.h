#pragma once

#include <memory>
#include <optional>

#include <juce_core/juce_core.h>

#include "RenderOptions.h"

class OstrelZorozirAudioProcessor;

/** The settings a render starts from: a state document, then the parameter options. Every pass
    of a render (loudness-target trials included) gets a processor of its own, set up the same. */
class ProcessorSetup
{
public:
    /** Reads the state document named in the options, if any; on failure sets error. */
    ProcessorSetup(const RenderOptions& options, juce::String& error);

    /** A processor for numChannels channels with these settings, and the input gain in dB when
        one is given here (it takes the place of the gain option); nothing when the processor does
        not take that many channels. */
    std::unique_ptr<OstrelZorozirAudioProcessor> create(int numChannels,
                                                        std::optional<float> gainDb = std::nullopt) const;

    /** The input gain, in dB, that create() applies when it is given none. */
    float configuredGainDb() const;

private:
    std::unique_ptr<juce::XmlElement> stateDocument;
    RenderOptions options;
};
