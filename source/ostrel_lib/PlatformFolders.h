#pragma once

#include <juce_core/juce_core.h>

/** Where the maker's files live on each system: the one place that knows the platforms' folders. */
namespace ostrel::platform_folders
{

/** The maker's system-wide data folder, shared by its plug-ins (wavetables and the like):
    "/Library/Application Support/<maker>" on macOS, "C:\ProgramData\<maker>" on Windows and
    "/opt/Application Support/<maker>" on Linux, where JUCE puts the common data folder. */
juce::File makerData(const juce::String& makerName);

/** The folder of the editor's size file: the maker's data folder, except on Linux and BSD, where
    that is under /opt, which a user cannot write; there it is the user's own folder of the same
    name (~/.config/<maker>). */
juce::File editorSize(const juce::File& makerDataFolder);

} // namespace ostrel::platform_folders
