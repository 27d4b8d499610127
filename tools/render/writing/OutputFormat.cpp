#include "OutputFormat.h"

#include <sndfile.h>

namespace
{
struct ContainerName
{
    OutputFormat::Container container;
    const char* word;
    const char* extension;
    const char* shown;
};

const ContainerName containerNames[] = {
    {OutputFormat::Container::wav, "wav", ".wav", "WAV"},
    {OutputFormat::Container::flac, "flac", ".flac", "FLAC"},
    {OutputFormat::Container::aiff, "aiff", ".aiff", "AIFF"},
    {OutputFormat::Container::w64, "w64", ".w64", "Wave64"},
};

const ContainerName& nameOf(OutputFormat::Container container)
{
    for (const auto& name : containerNames)
        if (name.container == container)
            return name;
    return containerNames[0];
}
} // namespace

int OutputFormat::bits() const
{
    switch (encoding)
    {
        case Encoding::int16:
            return 16;
        case Encoding::int24:
            return 24;
        case Encoding::int32:
        case Encoding::float32:
            return 32;
    }
    return 24;
}

int OutputFormat::libsndfileFormat() const
{
    int major = SF_FORMAT_RF64;
    switch (container)
    {
        case Container::wav:
            major = SF_FORMAT_RF64; // written as plain WAV below 4 GB (SFC_RF64_AUTO_DOWNGRADE)
            break;
        case Container::flac:
            major = SF_FORMAT_FLAC;
            break;
        case Container::aiff:
            major = SF_FORMAT_AIFF;
            break;
        case Container::w64:
            major = SF_FORMAT_W64;
            break;
    }
    switch (encoding)
    {
        case Encoding::int16:
            return major | SF_FORMAT_PCM_16;
        case Encoding::int24:
            return major | SF_FORMAT_PCM_24;
        case Encoding::int32:
            return major | SF_FORMAT_PCM_32;
        case Encoding::float32:
            return major | SF_FORMAT_FLOAT;
    }
    return major | SF_FORMAT_PCM_24;
}

const char* OutputFormat::extension() const
{
    return nameOf(container).extension;
}

juce::String OutputFormat::describe() const
{
    auto text = juce::String(bits()) + "-bit " + (isInteger() ? "" : "float ") + nameOf(container).shown;
    if (isInteger())
        text << (dithers() ? ", TPDF dither" : ", no dither");
    return text;
}

juce::String OutputFormat::whyNotWritable() const
{
    if (container == Container::flac && bits() > 24)
        return "FLAC holds 16 or 24 bits, not " + juce::String(isInteger() ? "32" : "32f");
    return {};
}

std::optional<OutputFormat::Container> OutputFormat::containerForName(const std::string& path)
{
    const auto name = juce::String(path).fromLastOccurrenceOf("/", false, false);
    const auto extension = name.fromLastOccurrenceOf(".", false, false).toLowerCase();
    if (!name.containsChar('.') || (name.startsWithChar('.') && name.lastIndexOfChar('.') == 0))
        return std::nullopt;
    if (extension == "wav" || extension == "wave")
        return Container::wav;
    if (extension == "flac")
        return Container::flac;
    if (extension == "aif" || extension == "aiff")
        return Container::aiff;
    if (extension == "w64")
        return Container::w64;
    return std::nullopt;
}

std::optional<OutputFormat::Container> OutputFormat::containerNamed(const juce::String& word)
{
    const auto lower = word.trim().toLowerCase();
    for (const auto& name : containerNames)
        if (lower == name.word)
            return name.container;
    if (lower == "aif")
        return Container::aiff;
    return std::nullopt;
}

std::optional<OutputFormat::Encoding> OutputFormat::encodingNamed(const juce::String& word)
{
    const auto lower = word.trim().toLowerCase();
    if (lower == "16")
        return Encoding::int16;
    if (lower == "24")
        return Encoding::int24;
    if (lower == "32")
        return Encoding::int32;
    if (lower == "32f")
        return Encoding::float32;
    return std::nullopt;
}
