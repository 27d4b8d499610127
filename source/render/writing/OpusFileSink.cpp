#include "OpusFileSink.h"

#include <array>
#include <cmath>
#include <utility>

#include <opusenc.h>
#include <sndfile.h>

namespace
{
/** The Vorbis comment each of libsndfile's text fields is read back from. */
constexpr std::array<std::pair<int, const char*>, 10> commentNames{{{SF_STR_TITLE, "TITLE"},
                                                                    {SF_STR_COPYRIGHT, "COPYRIGHT"},
                                                                    {SF_STR_SOFTWARE, "ENCODER"},
                                                                    {SF_STR_ARTIST, "ARTIST"},
                                                                    {SF_STR_COMMENT, "COMMENT"},
                                                                    {SF_STR_DATE, "DATE"},
                                                                    {SF_STR_ALBUM, "ALBUM"},
                                                                    {SF_STR_LICENSE, "LICENSE"},
                                                                    {SF_STR_TRACKNUMBER, "TRACKNUMBER"},
                                                                    {SF_STR_GENRE, "GENRE"}}};

const char* commentNameFor(int field)
{
    for (const auto& [number, name] : commentNames)
        if (number == field)
            return name;
    return nullptr;
}

/** Opus's channel mapping family: none for mono and stereo, Vorbis order up to 7.1, else
    channels as they are. */
int mappingFamilyFor(int numChannels)
{
    return numChannels <= 2 ? 0 : numChannels <= 8 ? 1 : 255;
}
} // namespace

OpusFileSink::OpusFileSink(SafeOutputFile& outputFile, const OutputFormat& format, double sampleRate,
                           int numChannels, const AudioMetadata& metadata)
    : AudioFileSink(outputFile)
    , stream(outputFile.createStream())
{
    if (stream == nullptr)
        return;
    comments = ope_comments_create();
    if (comments == nullptr)
    {
        problem = "out of memory";
        return;
    }
    for (const auto& [field, text] : metadata.fields)
        if (const auto* name = commentNameFor(field))
            ope_comments_add(comments, name, text.c_str());

    const OpusEncCallbacks callbacks{writePage, closeStream};
    int status = OPE_OK;
    encoder = ope_encoder_create_callbacks(&callbacks, this, comments, (opus_int32) std::lround(sampleRate),
                                           numChannels, mappingFamilyFor(numChannels), &status);
    if (encoder == nullptr)
    {
        problem = ope_strerror(status);
        return;
    }
    ope_encoder_ctl(encoder, OPUS_SET_BITRATE(format.opusBitsPerSecond(numChannels)));
    ope_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(10));
}

OpusFileSink::~OpusFileSink()
{
    if (encoder != nullptr)
        ope_encoder_destroy(encoder);
    if (comments != nullptr)
        ope_comments_destroy(comments);
}

int OpusFileSink::writePage(void* user, const unsigned char* data, int length)
{
    auto& self = *static_cast<OpusFileSink*>(user);
    self.writeFailed = self.writeFailed || !self.stream->write(data, (size_t) length);
    return self.writeFailed ? 1 : 0;
}

int OpusFileSink::closeStream(void* user)
{
    auto& self = *static_cast<OpusFileSink*>(user);
    self.stream->flush();
    return 0;
}

bool OpusFileSink::write(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    if (encoder == nullptr)
        return false;
    const auto channels = buffer.getNumChannels();
    interleaved.resize((size_t) numFrames * (size_t) channels);
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* source = buffer.getReadPointer(channel, start);
        for (int i = 0; i < numFrames; ++i)
            interleaved[(size_t) (i * channels + channel)] = source[i];
    }
    const auto status = ope_encoder_write_float(encoder, interleaved.data(), numFrames);
    if (status != OPE_OK && problem.isEmpty())
        problem = ope_strerror(status);
    return status == OPE_OK && !writeFailed;
}

bool OpusFileSink::close()
{
    if (encoder == nullptr)
        return closedCleanly;
    const auto status = ope_encoder_drain(encoder);
    if (status != OPE_OK && problem.isEmpty())
        problem = ope_strerror(status);
    closedCleanly = status == OPE_OK && !writeFailed;
    ope_encoder_destroy(encoder);
    encoder = nullptr;
    stream.reset(); // before the commit, which closes the file
    return closedCleanly;
}
