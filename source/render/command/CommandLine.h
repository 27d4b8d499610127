#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "RenderOptions.h"

/** The render tool's command line: its options read, and its help text. */
namespace command_line
{
/** Reads the arguments; on a mistake returns nothing and sets error to one clear line. */
std::optional<RenderOptions> parse(const juce::StringArray& arguments, juce::String& error);

juce::String usage();
} // namespace command_line
