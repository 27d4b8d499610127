#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

namespace host_support
{

/** Loads the built VST3 bundle the way a host does, through JUCE's own VST3 hosting. */
inline std::unique_ptr<juce::AudioPluginInstance> loadVst3(double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, OSTREL_VST3_BUNDLE_PATH);
    if (descriptions.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription(*descriptions[0], sampleRate, blockSize, error);
    return instance;
}

inline juce::PluginDescription describeVst3()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, OSTREL_VST3_BUNDLE_PATH);
    return descriptions.isEmpty() ? juce::PluginDescription() : *descriptions[0];
}

} // namespace host_support
