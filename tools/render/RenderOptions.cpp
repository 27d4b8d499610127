/*
 * Reads the render tool's command line into a RenderOptions value. The parser walks the arguments
 * once, fetches the value of each option that needs one, and passes numbers through range checks.
 * The first mistake ends the walk with a message and no result. Settings that were not given stay
 * empty, so a caller can tell them from settings given with their default value.
 */
#include "RenderOptions.h"

namespace
{
// The character check comes first because JUCE's conversion does not report failure: a word would
// simply read as 0. It also keeps out "nan" and "inf". The finite test catches numbers too large
// for a float, such as 1e99.
bool readNumber(const juce::String& text, float& number)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || !trimmed.containsOnly("0123456789+-.eE"))
        return false;
    number = trimmed.getFloatValue();
    return std::isfinite(number);
}

/** Reads "--name VALUE" as a number within [low, high]. */
bool readRanged(const juce::String& name, const juce::String& value, float low, float high,
                std::optional<float>& target, juce::String& error)
{
    // Parsed into a local first, so the target is set only by a number that passes. Both ends of
    // the range are allowed.
    float number = 0.0f;
    if (!readNumber(value, number) || number < low || number > high)
    {
        error = name + " takes a number from " + juce::String(low) + " to " + juce::String(high) + ", not '" +
                value + "'";
        return false;
    }
    target = number;
    return true;
}
} // namespace

// The ranges and the default block size are repeated here by hand from parse and from the struct,
// so a change to either has to be made in this text as well.
juce::String RenderOptions::usage()
{
    return "Usage: ostrel-render [options] [INPUT]\n"
           "\n"
           "Runs an audio file (WAV, FLAC or AIFF) through Ostrel Zorozir at the file's own rate and\n"
           "writes the result as WAV, lined up sample for sample with the input. Without INPUT it\n"
           "renders a built-in demo signal (transients over a tone, peaking above 0 dBFS).\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE      where to write (default: NAME-zorozir.wav in the current folder)\n"
           "  --threshold DB         clipping threshold, -10 to 0 dB (default 0)\n"
           "  --gain DB              input gain, -9 to 9 dB (default 0)\n"
           "  --positive DRIVE       positive saturation, 0.1 to 2 (default 0.1)\n"
           "  --negative DRIVE       negative saturation, 0.1 to 2 (default 0.1)\n"
           "  --saturate on|off      saturating curve before the clipper (default on)\n"
           "  --load-state FILE      start from a state document (XML, as the plug-in saves it)\n"
           "  --save-state FILE      write the settings used as a state document\n"
           "  --block N              host block size, 1 to 65536 (default 512)\n"
           "  --float                write 32-bit float WAV (default: 24-bit integer)\n"
           "  -h, --help             show this text\n"
           "\n"
           "Parameter options are applied after --load-state.\n";
}

// Options may come in any order, before or after the input, and a repeated one replaces the
// earlier: --gain 3 --gain 5 leaves 5. Relative paths are resolved against the current folder,
// absolute ones are kept. Files are only named here, not opened or checked.
std::optional<RenderOptions> RenderOptions::parse(const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        // An option with a value has to be in this list as well as in the chain below. If it were
        // missing here, its branch would get an empty value and the real one would be read as the
        // next argument.
        const auto takesValue =
            argument == "-o" || argument == "--output" || argument == "--threshold" || argument == "--gain" ||
            argument == "--positive" || argument == "--negative" || argument == "--saturate" ||
            argument == "--block" || argument == "--load-state" || argument == "--save-state";
        // Tested before the next argument is fetched, so an option at the end of the line gives a
        // message rather than an empty value.
        if (takesValue && i + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, which is what lets --threshold -3
        // work although -3 starts with a dash. The index then skips it so that it is not read as
        // an option of its own.
        const auto value = takesValue ? arguments[i + 1] : juce::String();
        if (takesValue)
            ++i;

        if (argument == "-h" || argument == "--help")
            options.showHelp = true;
        else if (argument == "-o" || argument == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (argument == "--threshold")
        {
            if (!readRanged(argument, value, -10.0f, 0.0f, options.thresholdDb, error))
                return std::nullopt;
        }
        else if (argument == "--gain")
        {
            if (!readRanged(argument, value, -9.0f, 9.0f, options.gainDb, error))
                return std::nullopt;
        }
        else if (argument == "--positive")
        {
            if (!readRanged(argument, value, 0.1f, 2.0f, options.positiveDrive, error))
                return std::nullopt;
        }
        else if (argument == "--negative")
        {
            if (!readRanged(argument, value, 0.1f, 2.0f, options.negativeDrive, error))
                return std::nullopt;
        }
        else if (argument == "--saturate")
        {
            // Spaces and case are ignored, so ON works too. The message quotes the value as it was
            // typed.
            const auto word = value.trim().toLowerCase();
            if (word != "on" && word != "off")
            {
                error = "--saturate takes on or off, not '" + value + "'";
                return std::nullopt;
            }
            // Off stores false, which is not the same as leaving the option out: that keeps the
            // field empty.
            options.saturate = word == "on";
        }
        else if (argument == "--block")
        {
            const auto trimmed = value.trim();
            const auto size = trimmed.getIntValue();
            // The digit test is needed because getIntValue stops at the first other character and
            // would accept "512abc" as 512. It also refuses signs and decimals, such as -5 or 1.5.
            if (!trimmed.containsOnly("0123456789") || trimmed.isEmpty() || size < 1 || size > 65536)
            {
                error = "--block takes a whole number from 1 to 65536, not '" + value + "'";
                return std::nullopt;
            }
            options.blockSize = size;
        }
        else if (argument == "--float")
            options.floatOutput = true;
        else if (argument == "--load-state")
            options.loadState = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (argument == "--save-state")
            options.saveState = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (argument.startsWith("-") && argument.length() > 1)
        {
            // A lone dash does not come here; it is taken as a file name.
            error = "unknown option " + argument + " (see --help)";
            return std::nullopt;
        }
        else if (options.input != juce::File())
        {
            // A default File marks that no input was given yet, so the first plain argument
            // becomes the input and a second one is an error.
            error = "more than one input file given: " + argument;
            return std::nullopt;
        }
        else
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile(argument);
    }

    // Asking for help does not end the walk, so a mistake elsewhere on the line still returns an
    // error instead.
    return options;
}
