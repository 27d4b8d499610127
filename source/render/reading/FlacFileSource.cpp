#include "FlacFileSource.h"

#include <strings.h>

#include <cstring>
#include <string>

#include <sndfile.h>

namespace
{
// Vorbis comment names, as libsndfile writes them into FLAC, for its text fields.
struct CommentName
{
    const char* name;
    int field;
};
const CommentName commentNames[] = {
    {"TITLE", SF_STR_TITLE},         {"ARTIST", SF_STR_ARTIST},
    {"ALBUM", SF_STR_ALBUM},         {"DATE", SF_STR_DATE},
    {"GENRE", SF_STR_GENRE},         {"COMMENT", SF_STR_COMMENT},
    {"COPYRIGHT", SF_STR_COPYRIGHT}, {"TRACKNUMBER", SF_STR_TRACKNUMBER},
    {"LICENSE", SF_STR_LICENSE},     {"ENCODER", SF_STR_SOFTWARE},
};

/** NAME=value, the name matched without regard to case; the bytes are taken as they are, for
    they need not be valid UTF-8. */
void takeComment(const FLAC__StreamMetadata_VorbisComment_Entry& entry, AudioMetadata& metadata)
{
    const std::string comment(reinterpret_cast<const char*>(entry.entry), entry.length);
    const auto equals = comment.find('=');
    if (equals == std::string::npos)
        return;
    for (const auto& known : commentNames)
        if (equals == std::strlen(known.name) && ::strncasecmp(comment.c_str(), known.name, equals) == 0)
            metadata.fields.emplace_back(known.field, comment.substr(equals + 1));
}
} // namespace

FlacFileSource::FlacFileSource(std::unique_ptr<DescriptorInputStream> stream)
    : input(std::move(stream))
    , decoder(FLAC__stream_decoder_new())
{
    valid = decoder != nullptr && start() && rate > 0.0 && channels > 0 && bitsPerSample > 0;
}

FlacFileSource::~FlacFileSource()
{
    if (decoder != nullptr)
        FLAC__stream_decoder_delete(decoder);
}

bool FlacFileSource::start()
{
    input->setPosition(0);
    pendingStart = pendingFrames = 0;
    finished = false;
    FLAC__stream_decoder_set_md5_checking(decoder, true);
    FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    comments.fields.clear();
    if (FLAC__stream_decoder_init_stream(decoder, readBytes, seek, tell, length, atEnd, takeFrame,
                                         takeMetadata, noteError,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    return FLAC__stream_decoder_process_until_end_of_metadata(decoder) && rate > 0.0;
}

int FlacFileSource::numChannels() const
{
    return channels;
}

double FlacFileSource::sampleRate() const
{
    return rate;
}

juce::int64 FlacFileSource::declaredFrames() const
{
    return totalFrames;
}

int FlacFileSource::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    int delivered = 0;
    while (delivered < numFrames)
    {
        if (pendingFrames == 0)
        {
            if (finished)
                break;
            const auto state = FLAC__stream_decoder_get_state(decoder);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED ||
                !FLAC__stream_decoder_process_single(decoder))
            {
                finishAtEnd();
                break;
            }
            continue;
        }

        const auto count = juce::jmin(numFrames - delivered, pendingFrames);
        constexpr auto fixedToFloat = 1.0f / static_cast<float>(0x7fffffff);
        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::convertFixedToFloat(buffer.getWritePointer(channel, delivered),
                                                             pending[(size_t) channel].data() + pendingStart,
                                                             fixedToFloat, count);
        pendingStart += count;
        pendingFrames -= count;
        delivered += count;
    }
    return delivered;
}

void FlacFileSource::finishAtEnd()
{
    if (finished)
        return;
    finished = true;
    const auto cleanEnd = FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
    // The checksum of the whole stream is compared here; false means it did not match.
    if (!FLAC__stream_decoder_finish(decoder) && cleanEnd && errorCount == 0)
        checksumMismatch = true;
}

bool FlacFileSource::rewind()
{
    FLAC__stream_decoder_finish(decoder);
    errorCount = 0;
    firstError = {};
    checksumMismatch = false;
    return start();
}

juce::String FlacFileSource::damage() const
{
    if (errorCount > 0)
        return juce::String(errorCount) + " decoding error" + (errorCount == 1 ? "" : "s") +
               " (first: " + firstError + ")";
    return checksumMismatch ? "the decoded audio does not match the file's checksum" : juce::String();
}

FLAC__StreamDecoderReadStatus FlacFileSource::readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                        size_t* bytes, void* source)
{
    auto& self = *static_cast<FlacFileSource*>(source);
    const auto wanted = (int) juce::jmin(*bytes, (size_t) (1 << 20));
    const auto got = self.input->read(buffer, wanted);
    *bytes = (size_t) got;
    return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                   : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus FlacFileSource::seek(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                   void* source)
{
    static_cast<FlacFileSource*>(source)->input->setPosition((juce::int64) offset);
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacFileSource::tell(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                   void* source)
{
    *offset = (FLAC__uint64) static_cast<FlacFileSource*>(source)->input->getPosition();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacFileSource::length(const FLAC__StreamDecoder*, FLAC__uint64* streamLength,
                                                       void* source)
{
    *streamLength = (FLAC__uint64) static_cast<FlacFileSource*>(source)->input->getTotalLength();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacFileSource::atEnd(const FLAC__StreamDecoder*, void* source)
{
    return static_cast<FlacFileSource*>(source)->input->isExhausted();
}

FLAC__StreamDecoderWriteStatus FlacFileSource::takeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const decoded[], void* source)
{
    auto& self = *static_cast<FlacFileSource*>(source);
    const auto count = (int) frame->header.blocksize;
    if ((int) frame->header.channels != self.channels ||
        (int) frame->header.bits_per_sample != self.bitsPerSample)
    {
        self.noteError(nullptr, FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM, source);
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    const auto shift = (unsigned) (32 - self.bitsPerSample);
    for (int channel = 0; channel < self.channels; ++channel)
    {
        auto& samples = self.pending[(size_t) channel];
        samples.resize((size_t) count);
        for (int i = 0; i < count; ++i)
            samples[(size_t) i] = (int) ((FLAC__uint32) decoded[channel][i] << shift);
    }
    self.pendingStart = 0;
    self.pendingFrames = count;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacFileSource::takeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                  void* source)
{
    auto& self = *static_cast<FlacFileSource*>(source);
    if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
    {
        const auto& vorbis = metadata->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < vorbis.num_comments; ++i)
            takeComment(vorbis.comments[i], self.comments);
    }
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    const auto& info = metadata->data.stream_info;
    self.rate = (double) info.sample_rate;
    self.channels = (int) info.channels;
    self.bitsPerSample = (int) info.bits_per_sample;
    self.totalFrames = (juce::int64) info.total_samples;
    self.pending.assign((size_t) self.channels, {});
    for (auto& channel : self.pending)
        channel.reserve(info.max_blocksize);
}

void FlacFileSource::noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status,
                               void* source)
{
    auto& self = *static_cast<FlacFileSource*>(source);
    if (self.errorCount++ == 0)
        self.firstError = juce::String(FLAC__StreamDecoderErrorStatusString[status])
                              .replace("FLAC__STREAM_DECODER_ERROR_STATUS_", "")
                              .replaceCharacter('_', ' ')
                              .toLowerCase();
}
