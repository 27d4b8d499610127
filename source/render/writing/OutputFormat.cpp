#include "OutputFormat.h"

#include <sndfile.h>

#include <algorithm>
#include <array>

#include "PathChecks.h"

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
    {OutputFormat::Container::mp3, "mp3", ".mp3", "MP3"},
    {OutputFormat::Container::vorbis, "ogg", ".ogg", "Ogg Vorbis"},
    {OutputFormat::Container::opus, "opus", ".opus", "Opus"},
};

// The rates the lossy encoders hold, lowest first.
constexpr std::array<int, 9> mpegRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::array<int, 5> opusRates{8000, 12000, 16000, 24000, 48000};

template <size_t count>
bool isOneOf(int sampleRate, const std::array<int, count>& rates)
{
    return std::find(rates.begin(), rates.end(), sampleRate) != rates.end();
}

const ContainerName& nameOf(OutputFormat::Container container)
{
    for (const auto& name : containerNames)
        if (name.container == container)
            return name;
    return containerNames[0];
}
} // namespace

bool OutputFormat::isLossy() const
{
    return container == Container::mp3 || container == Container::vorbis || container == Container::opus;
}

int OutputFormat::defaultQuality() const
{
    switch (container)
    {
        case Container::mp3:
            return highestQuality;
        case Container::vorbis:
            return 8;
        case Container::opus:
            return 5;
        default:
            return highestQuality;
    }
}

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
        case Container::mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        case Container::vorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case Container::opus:
            return SF_FORMAT_OGG | SF_FORMAT_OPUS;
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

const char* OutputFormat::shownName() const
{
    return nameOf(container).shown;
}

juce::String OutputFormat::describe() const
{
    if (isLossy())
    {
        auto text = juce::String(shownName()) + ", quality " + juce::String(qualityUsed()) + " of " +
                    juce::String(highestQuality);
        return text;
    }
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

juce::String OutputFormat::whyNotWritable(double sampleRate, int numChannels) const
{
    const auto rate = (int) std::lround(sampleRate);
    const auto atRate =
        juce::String(shownName()) + " cannot hold audio at " + juce::String(rate) + " Hz; it holds ";
    switch (container)
    {
        case Container::mp3:
            if (!isOneOf(rate, mpegRates))
                return atRate + "8000 to 48000 Hz in the MPEG rates (44100 and 48000 among them)";
            if (numChannels > 2)
                return "MP3 holds one or two channels, not " + juce::String(numChannels);
            return {};
        case Container::opus:
            if (!isOneOf(rate, opusRates))
                return atRate + "8000, 12000, 16000, 24000 or 48000 Hz";
            return {};
        case Container::vorbis:
            if (rate < 8000 || rate > 192000)
                return atRate + "8000 to 192000 Hz";
            return {};
        default:
            return {};
    }
}

double OutputFormat::deliveryRate(double sampleRate) const
{
    const auto rate = (int) std::lround(sampleRate);
    if (whyNotWritable(sampleRate, 1).isEmpty())
        return sampleRate;
    switch (container)
    {
        case Container::opus:
            return 48000.0;
        case Container::mp3:
            if (rate > 48000)
                return rate % 11025 == 0 ? 44100.0 : 48000.0;
            for (const auto held : mpegRates)
                if (held >= rate)
                    return held;
            return 48000.0;
        case Container::vorbis:
            return juce::jlimit(8000.0, 192000.0, sampleRate);
        default:
            return sampleRate;
    }
}

std::optional<OutputFormat::Container> OutputFormat::containerForName(const std::string& path)
{
    const auto name = juce::String(path_checks::nameOf(path));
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
    if (extension == "mp3")
        return Container::mp3;
    if (extension == "ogg" || extension == "oga")
        return Container::vorbis;
    if (extension == "opus")
        return Container::opus;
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
    if (lower == "vorbis")
        return Container::vorbis;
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
