#pragma once

#include "BlockRendering.h"
#include "FactoryPresets.h"
#include "ParameterHelpers.h"
#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace lv2_testing
{

/** The five parameters in real units, as the LV2 control ports hold them. */
struct Settings
{
    float threshold = zorozir_parameters::threshold.defaultValue;
    float gain = zorozir_parameters::gain.defaultValue;
    float positive = zorozir_parameters::positive.defaultValue;
    float negative = zorozir_parameters::negative.defaultValue;
    float saturate = zorozir_parameters::saturate.defaultValue;

    static Settings of(const factory_presets::Preset& preset)
    {
        return {preset.thresholdDb, preset.gainDb, preset.positiveDrive, preset.negativeDrive,
                preset.saturate ? 1.0f : 0.0f};
    }
};

/** The engine's output for the settings, rendered as the render tool does: parameters set before
    preparing, then the whole signal in blocks. The latency is not taken off. */
inline juce::AudioBuffer<float> renderWithEngine(const Settings& settings,
                                                 const juce::AudioBuffer<float>& input, double sampleRate,
                                                 int blockSize = 512)
{
    namespace parameters = zorozir_parameters;
    OstrelZorozirAudioProcessor processor;
    testing_support::setRanged(processor, parameters::threshold.id, settings.threshold);
    testing_support::setRanged(processor, parameters::gain.id, settings.gain);
    testing_support::setRanged(processor, parameters::positive.id, settings.positive);
    testing_support::setRanged(processor, parameters::negative.id, settings.negative);
    testing_support::setRanged(processor, parameters::saturate.id, settings.saturate);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    return testing_support::renderInBlocks(processor, input, blockSize);
}

inline int engineLatency()
{
    OstrelZorozirAudioProcessor processor;
    return processor.getLatencySamples();
}

/** The largest difference between two buffers of the same size; infinity if the sizes differ. */
inline float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(channel, i) - b.getSample(channel, i)));
    return largest;
}

} // namespace lv2_testing
