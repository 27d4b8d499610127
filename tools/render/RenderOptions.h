#pragma once

#include <optional>

#include <juce_core/juce_core.h>

/** What the render tool was asked to do, read from its command line. */
struct RenderOptions
{
    juce::File input;  // none: render the built-in demo signal
    juce::File output; // none: chosen from the input's name, in the current folder
    std::optional<float> thresholdDb, gainDb, positiveDrive, negativeDrive;
    std::optional<bool> saturate;
    int blockSize = 512;
    bool floatOutput = false; // 32-bit float instead of 24-bit integer WAV
    bool showHelp = false;
    juce::File loadState, saveState;

    /** Reads the arguments; on a mistake returns nothing and sets error to one clear line. */
    static std::optional<RenderOptions> parse(const juce::StringArray& arguments, juce::String& error);
    static juce::String usage();
};
