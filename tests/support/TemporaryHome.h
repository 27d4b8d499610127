#pragma once

#include <cstdlib>

#include <juce_core/juce_core.h>

namespace testing_support
{

/** A fresh temporary folder as this process's HOME while it lives, so that what the editor keeps
    in the user's folders (~/.config/<maker>) lands there and never in the real home. JUCE reads
    HOME whenever it resolves "~". */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("ostrel-home-" + juce::String::toHexString(juce::Random().nextInt64())))
        , previous(juce::SystemStats::getEnvironmentVariable("HOME", {}))
    {
        folder.createDirectory();
        setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            setenv("HOME", previous.toRawUTF8(), 1);
        else
            unsetenv("HOME");
        folder.deleteRecursively();
    }

    /** Where the editor keeps its size file: the maker's folder in the user's settings folder. */
    juce::File makerFolder() const { return folder.getChildFile(".config").getChildFile("Ostrel Audio"); }

    const juce::File folder;

private:
    const juce::String previous;

    JUCE_DECLARE_NON_COPYABLE(TemporaryHome)
};

} // namespace testing_support
