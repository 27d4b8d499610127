#include "AudioFileOpener.h"

#include <cstring>

#include "DescriptorInputStream.h"
#include "FileKind.h"
#include "FlacFileSource.h"
#include "SndfileSource.h"

namespace
{
constexpr double lowestSampleRate = 1000.0, highestSampleRate = 768000.0;

/** The file's first bytes, for telling what it is. */
struct FileHead
{
    char bytes[16] = {};
    size_t size = 0;

    explicit FileHead(DescriptorInputStream& stream)
    {
        stream.setPosition(0);
        size = (size_t) juce::jmax(0, stream.read(bytes, (int) sizeof(bytes)));
        stream.setPosition(0);
    }

    bool isFlac() const { return size >= 4 && std::memcmp(bytes, "fLaC", 4) == 0; }
};

/** What keeps a source that opened from being rendered, in the words of the message. */
juce::String whyUnusable(const FrameSource& source)
{
    if (source.numChannels() < 1 || source.numChannels() > largestChannelCount)
        return juce::String(source.numChannels()) + " channels: more than this tool renders (at most " +
               juce::String(largestChannelCount) + ")";
    if (!(source.sampleRate() >= lowestSampleRate && source.sampleRate() <= highestSampleRate))
        return "a sample rate of " + juce::String(source.sampleRate()) +
               " Hz: outside what this tool renders (" + juce::String(lowestSampleRate) + " to " +
               juce::String(highestSampleRate) + " Hz)";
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
    if (stream->getTotalLength() == 0)
    {
        error = "the file is empty";
        return nullptr;
    }

    const FileHead head(*stream);
    std::unique_ptr<FrameSource> source;
    if (head.isFlac())
    {
        // libFLAC directly: it reports every decoding error and checksum mismatch.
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
        juce::String reason;
        source = SndfileSource::open(std::move(stream), reason);
        if (source == nullptr)
        {
            const auto kind = describeFileKind(head.bytes, head.size);
            error = kind.isEmpty() ? "not an audio file this tool reads (" + reason + ")"
                                   : kind + " that cannot be read: " + reason;
            return nullptr;
        }
    }

    error = whyUnusable(*source);
    return error.isEmpty() ? std::move(source) : nullptr;
}
