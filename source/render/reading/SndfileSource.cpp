#include "SndfileSource.h"

#include <cstring>
#include <limits>

#include "HeaderClaims.h"

namespace
{
DescriptorInputStream& streamOf(void* source)
{
    return *static_cast<DescriptorInputStream*>(source);
}

sf_count_t lengthOf(void* source)
{
    return streamOf(source).getTotalLength();
}

sf_count_t seekTo(sf_count_t offset, int whence, void* source)
{
    auto& stream = streamOf(source);
    const auto base = whence == SEEK_CUR   ? stream.getPosition()
                      : whence == SEEK_END ? stream.getTotalLength()
                                           : 0;
    // Offsets come from headers: a sum past the range of a position is a seek nowhere.
    if ((offset > 0 && base > std::numeric_limits<sf_count_t>::max() - offset) || base + offset < 0)
        return -1;
    stream.setPosition(base + offset);
    return stream.getPosition();
}

sf_count_t readInto(void* destination, sf_count_t count, void* source)
{
    auto& stream = streamOf(source);
    auto* bytes = static_cast<char*>(destination);
    sf_count_t total = 0;
    while (total < count)
    {
        const auto piece = (int) juce::jmin(count - total, (sf_count_t) (1 << 30));
        const auto got = stream.read(bytes + total, piece);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

sf_count_t writeNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t positionOf(void* source)
{
    return streamOf(source).getPosition();
}

/** The size of a frame where it is fixed by the sample encoding; 0 for compressed encodings. */
int bytesPerFrame(const SF_INFO& info)
{
    switch (info.format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return info.channels;
        case SF_FORMAT_PCM_16:
            return 2 * info.channels;
        case SF_FORMAT_PCM_24:
            return 3 * info.channels;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4 * info.channels;
        case SF_FORMAT_DOUBLE:
            return 8 * info.channels;
        default:
            return 0;
    }
}

juce::String withoutFinalStop(const char* text)
{
    return juce::String(text).trim().trimCharactersAtEnd(".");
}
} // namespace

SndfileSource::SndfileSource(std::unique_ptr<DescriptorInputStream> stream)
    : input(std::move(stream))
{
    io.get_filelen = lengthOf;
    io.seek = seekTo;
    io.read = readInto;
    io.write = writeNothing;
    io.tell = positionOf;
}

std::unique_ptr<SndfileSource> SndfileSource::open(std::unique_ptr<DescriptorInputStream> stream,
                                                   juce::String& error)
{
    std::unique_ptr<SndfileSource> source(new SndfileSource(std::move(stream)));
    source->input->setPosition(0);
    source->file = sf_open_virtual(&source->io, SFM_READ, &source->info, source->input.get());
    if (source->file == nullptr)
    {
        error = withoutFinalStop(sf_strerror(nullptr));
        return nullptr;
    }

    std::string log(16384, '\0');
    sf_command(source->file, SFC_GET_LOG_INFO, log.data(), (int) log.size());
    log.resize(std::strlen(log.c_str()));
    source->declared = declaredFramesFromLog(log, source->info.frames, bytesPerFrame(source->info),
                                             (source->info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_W64);
    return source;
}

SndfileSource::~SndfileSource()
{
    if (file != nullptr)
        sf_close(file);
}

int SndfileSource::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    const auto channels = info.channels;
    interleaved.resize((size_t) numFrames * (size_t) channels);
    const auto got = (int) sf_readf_float(file, interleaved.data(), numFrames);
    if (got < numFrames && decodingError.isEmpty() && sf_error(file) != SF_ERR_NO_ERROR)
        decodingError = "decoding error: " + withoutFinalStop(sf_strerror(file));

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < got; ++i)
            samples[i] = interleaved[(size_t) (i * channels + channel)];
    }
    return juce::jmax(0, got);
}

bool SndfileSource::rewind()
{
    return sf_seek(file, 0, SEEK_SET) == 0;
}

AudioMetadata SndfileSource::metadata() const
{
    AudioMetadata metadata;
    for (int field = SF_STR_FIRST; field <= SF_STR_LAST; ++field)
        if (const auto* text = sf_get_string(file, field); text != nullptr && *text != '\0')
            metadata.fields.emplace_back(field, text);
    return metadata;
}
