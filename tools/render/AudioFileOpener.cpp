/*
 * Chooses a decoder for an audio file from its first bytes, not from its name. FLAC data goes to
 * its own source, and anything else is offered to JUCE's basic formats. The stream is handed on to
 * whichever path is chosen, so the check for the marker has to come before that. Both paths end in
 * the same test of channel count and sample rate.
 */
#include "AudioFileOpener.h"

#include <cstring>

#include <juce_audio_formats/juce_audio_formats.h>

#include "DescriptorInputStream.h"
#include "FlacFileSource.h"
#include "PcmFileSource.h"

namespace
{
constexpr int largestChannelCount = 64; // JUCE's readers fill at most this many

bool startsWith(DescriptorInputStream& stream, const char* magic)
{
    char head[4] = {};
    stream.setPosition(0);
    const auto got = stream.read(head, 4);
    // The decoder that takes over the stream expects to start at byte 0. A file shorter than four
    // bytes simply does not match.
    stream.setPosition(0);
    return got == 4 && std::memcmp(head, magic, 4) == 0;
}

std::unique_ptr<FrameSource> openWithJuce(std::unique_ptr<DescriptorInputStream> stream)
{
    // Taken before the stream is moved away. It stays valid because the reader owns the stream and
    // the source owns the reader.
    auto& streamRef = *stream;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    if (reader == nullptr)
        return nullptr;
    return std::make_unique<PcmFileSource>(std::move(reader), streamRef);
}

juce::String whyUnusable(const FrameSource& source)
{
    if (source.numChannels() < 1 || source.numChannels() > largestChannelCount)
        return "unsupported channel count (" + juce::String(source.numChannels()) + ")";
    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    if (!(source.sampleRate() >= 1.0 && source.sampleRate() <= 1.0e6))
        return "unsupported sample rate";
    return {};
}
} // namespace

std::unique_ptr<FrameSource> openAudioFile(const std::string& path, juce::String& error)
{
    auto stream = std::make_unique<DescriptorInputStream>(path);
    if (!stream->isOpen())
    {
        error = stream->error();
        return nullptr;
    }

    std::unique_ptr<FrameSource> source;
    if (startsWith(*stream, "fLaC"))
    {
        auto flac = std::make_unique<FlacFileSource>(std::move(stream));
        if (!flac->isValid())
        {
            error = "the FLAC header is damaged";
            return nullptr;
        }
        source = std::move(flac);
    }
    else
    {
        source = openWithJuce(std::move(stream));
        if (source == nullptr)
        {
            error = "not a WAV, FLAC or AIFF file";
            return nullptr;
        }
    }

    // An empty text means usable, so success also clears whatever the caller had in error.
    error = whyUnusable(*source);
    return error.isEmpty() ? std::move(source) : nullptr;
}
