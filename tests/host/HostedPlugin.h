#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Vst3Bundle.h"

namespace host_support
{

/** The plug-in's LV2 URI, as its manifest declares it. */
constexpr const char* lv2PluginUri = "https://ostrel-audio.example/plugins/zorozir";

/** The built VST3 bundle. */
inline juce::File builtVst3Bundle()
{
    return vst3BundleAt(OSTREL_VST3_BUNDLE_PATH);
}

/** Loads the built VST3 bundle the way a host does, through JUCE's own VST3 hosting. */
inline std::unique_ptr<juce::AudioPluginInstance> loadVst3(double sampleRate = 48000.0, int blockSize = 512)
{
    return loadVst3(builtVst3Bundle(), sampleRate, blockSize);
}

inline juce::PluginDescription describeVst3()
{
    return describeVst3(builtVst3Bundle());
}

// LV2 hosting is built where an LV2 bundle is (not for Windows).
#if JUCE_PLUGINHOST_LV2
/** Describes the built LV2 bundle. LV2 hosts find plug-ins by URI after scanning folders that
    hold bundles, so the folder scanned is the one containing the bundle, not the bundle. */
inline juce::PluginDescription describeLv2(juce::LV2PluginFormat& format)
{
    const auto bundleFolder = juce::File(OSTREL_LV2_BUNDLE_PATH).getParentDirectory();
    format.searchPathsForPlugins(juce::FileSearchPath(bundleFolder.getFullPathName()), false, false);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, lv2PluginUri);
    return descriptions.isEmpty() ? juce::PluginDescription() : *descriptions[0];
}

/** Loads the built LV2 bundle through JUCE's LV2 hosting (the instance keeps the LV2 world). */
inline std::unique_ptr<juce::AudioPluginInstance> loadLv2(double sampleRate = 48000.0, int blockSize = 512)
{
    juce::LV2PluginFormat format;
    const auto description = describeLv2(format);
    if (description.fileOrIdentifier.isEmpty())
        return {};

    juce::String error;
    return format.createInstanceFromDescription(description, sampleRate, blockSize, error);
}
#endif

} // namespace host_support
