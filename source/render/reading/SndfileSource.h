#pragma once

#include <memory>
#include <vector>

#include <sndfile.h>

#include "DescriptorInputStream.h"
#include "FrameSource.h"

/** A file read through libsndfile: every format and sample encoding it reads (WAV and WAVEX of
    any sample format, RF64, Wave64, AIFF and AIFF-C, CAF, Ogg Vorbis, Opus, MP3, ...). libsndfile
    reads from our stream, so that what was checked when the file was opened is what is read.
    libsndfile counts only the frames a file really holds; the count its header declares comes
    from what libsndfile logged while parsing it (see HeaderClaims.h). */
class SndfileSource : public FrameSource
{
public:
    /** Nothing when libsndfile cannot read the stream; error then holds libsndfile's reason. */
    static std::unique_ptr<SndfileSource> open(std::unique_ptr<DescriptorInputStream> stream,
                                               juce::String& error);
    ~SndfileSource() override;

    int numChannels() const override { return info.channels; }
    double sampleRate() const override { return info.samplerate; }
    juce::int64 declaredFrames() const override { return declared; }
    juce::int64 framesPresent() const override { return info.frames; }
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;
    juce::String damage() const override { return decodingError; }
    AudioMetadata metadata() const override;

private:
    explicit SndfileSource(std::unique_ptr<DescriptorInputStream> stream);

    std::unique_ptr<DescriptorInputStream> input;
    SF_VIRTUAL_IO io{};
    SF_INFO info{};
    SNDFILE* file = nullptr;
    juce::int64 declared = 0;
    std::vector<float> interleaved;
    juce::String decodingError;

    JUCE_DECLARE_NON_COPYABLE(SndfileSource)
};
