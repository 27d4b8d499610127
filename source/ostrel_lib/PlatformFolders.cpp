/*
 * Builds the maker's folder paths from JUCE's special locations with compile-time platform
 * branches; it creates no folders.
 */
#include "PlatformFolders.h"

namespace ostrel::platform_folders
{

juce::File makerData(const juce::String& makerName)
{
    const auto common = juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
#if JUCE_WINDOWS
    return common.getChildFile(makerName);
#else
    return common.getChildFile("Application Support").getChildFile(makerName);
#endif
}

juce::File editorSize(const juce::File& makerDataFolder)
{
#if JUCE_LINUX || JUCE_BSD
    // Only the last part of the given path is kept, so "/opt/Application Support/Maker" becomes
    // "Maker" under the user's own data folder.
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(makerDataFolder.getFileName());
#else
    return makerDataFolder;
#endif
}

} // namespace ostrel::platform_folders
