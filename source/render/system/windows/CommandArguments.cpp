#include "CommandArguments.h"

#include <windows.h>

#include <shellapi.h>

#include "WidePaths.h"

namespace command_arguments
{
juce::StringArray fromCommandLine(int, char**)
{
    juce::StringArray arguments;
    int count = 0;
    auto** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.add(juce::String::fromUTF8(wide_paths::toUtf8(wide[i]).c_str()));
    LocalFree(wide);
    return arguments;
}
} // namespace command_arguments
