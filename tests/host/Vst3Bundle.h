#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Environment.h"

namespace host_support
{

// What differs between platforms in a VST3 bundle and in loading it: the folder and name of
// the bundle's code, the file JUCE 7.0.5's hosting opens, and the module's entry and exit.
#if defined(_WIN32)
/** The bundle's Windows code: a DLL named like the bundle. */
inline juce::File vst3Binary(const juce::File& bundle)
{
    return bundle.getChildFile("Contents/x86_64-win").getChildFile(bundle.getFileName());
}

/** JUCE 7.0.5's Windows hosting loads the file it is given as a DLL and knows no bundles, so a
    host built with it is given the bundle's DLL. */
inline juce::File vst3FileToHost(const juce::File& bundle)
{
    return vst3Binary(bundle);
}

inline bool enterVst3Module(juce::DynamicLibrary& library)
{
    auto* entry = reinterpret_cast<bool (*)()>(library.getFunction("InitDll"));
    return entry != nullptr && entry();
}

inline void exitVst3Module(juce::DynamicLibrary& library)
{
    if (auto* exit = reinterpret_cast<bool (*)()>(library.getFunction("ExitDll")))
        exit();
}
#else
/** The bundle's Linux code: a shared object named like the bundle. */
inline juce::File vst3Binary(const juce::File& bundle)
{
    return bundle.getChildFile("Contents/x86_64-linux")
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}

inline juce::File vst3FileToHost(const juce::File& bundle)
{
    return bundle;
}

inline bool enterVst3Module(juce::DynamicLibrary& library)
{
    auto* entry = reinterpret_cast<bool (*)(void*)>(library.getFunction("ModuleEntry"));
    return entry != nullptr && entry(library.getNativeHandle());
}

inline void exitVst3Module(juce::DynamicLibrary& library)
{
    if (auto* exit = reinterpret_cast<bool (*)()>(library.getFunction("ModuleExit")))
        exit();
}
#endif

/** A bundle named by a path of the build machine (compiled in, or given on a command line). */
inline juce::File vst3BundleAt(const char* buildMachinePath)
{
    return juce::File(testing_support::buildMachinePath(buildMachinePath));
}

inline juce::PluginDescription describeVst3(const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, vst3FileToHost(bundle).getFullPathName());
    return descriptions.isEmpty() ? juce::PluginDescription() : *descriptions[0];
}

/** Loads a VST3 bundle the way a host does, through JUCE's own VST3 hosting. */
inline std::unique_ptr<juce::AudioPluginInstance> loadVst3(const juce::File& bundle, double sampleRate,
                                                           int blockSize)
{
    const auto description = describeVst3(bundle);
    if (description.fileOrIdentifier.isEmpty())
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    return format.createInstanceFromDescription(description, sampleRate, blockSize, error);
}

} // namespace host_support
