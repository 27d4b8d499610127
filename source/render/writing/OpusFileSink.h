#pragma once

#include <vector>

#include "AudioFileSink.h"

struct OggOpusEnc;
struct OggOpusComments;

/** Writes Ogg Opus through libopusenc into a safe output file, at the quality's bit rate. The
    encoder is drained with silence at the end, so that a file ends as its audio does. */
class OpusFileSink : public AudioFileSink
{
public:
    OpusFileSink(SafeOutputFile& file, const OutputFormat& format, double sampleRate, int numChannels,
                 const AudioMetadata& metadata);
    ~OpusFileSink() override;

    bool isOpen() const override { return encoder != nullptr; }
    juce::String error() const override { return problem; }

    bool write(const juce::AudioBuffer<float>& buffer, int start, int numFrames) override;
    bool close() override;

private:
    std::unique_ptr<juce::OutputStream> stream;
    OggOpusComments* comments = nullptr;
    OggOpusEnc* encoder = nullptr;
    std::vector<float> interleaved;
    juce::String problem;
    bool writeFailed = false, closedCleanly = false;

    static int writePage(void* user, const unsigned char* data, int length);
    static int closeStream(void* user);

    JUCE_DECLARE_NON_COPYABLE(OpusFileSink)
};
