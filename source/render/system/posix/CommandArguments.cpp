#include "CommandArguments.h"

namespace command_arguments
{
juce::StringArray fromCommandLine(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    return arguments;
}
} // namespace command_arguments
