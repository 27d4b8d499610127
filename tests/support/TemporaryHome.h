#pragma once

#include <juce_core/juce_core.h>

#include "Environment.h"

namespace testing_support
{

/** A fresh temporary folder as this process's HOME while it lives, so that what the editor keeps
    in the user's folders (~/.config/<maker> on Linux) lands there and never in the real home. JUCE
    reads HOME whenever it resolves "~". */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("ostrel-home-" + juce::String::toHexString(juce::Random().nextInt64())))
        , previous(juce::SystemStats::getEnvironmentVariable("HOME", {}))
    {
        folder.createDirectory();
        setEnvironmentVariable("HOME", folder.getFullPathName().toRawUTF8());
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            setEnvironmentVariable("HOME", previous.toRawUTF8());
        else
            clearEnvironmentVariable("HOME");
        folder.deleteRecursively();
    }

    const juce::File folder;

private:
    const juce::String previous;

    JUCE_DECLARE_NON_COPYABLE(TemporaryHome)
};

} // namespace testing_support
