#pragma once

#include <juce_core/juce_core.h>

/** The command line's arguments after the program's name, as UTF-8: argv's bytes on POSIX; on
    Windows the wide command line (GetCommandLineW, split as CommandLineToArgvW does), since argv
    there is in the ANSI code page and loses every character outside it. */
namespace command_arguments
{
juce::StringArray fromCommandLine(int argc, char** argv);
} // namespace command_arguments
