#pragma once

#include <memory>
#include <vector>

#include <sndfile.h>

#include "AudioFileSink.h"
#include "SampleQuantiser.h"

/** Writes frames through libsndfile into a safe output file, which finish() commits: WAV (RF64
    once its data would pass 4 GB), FLAC, AIFF or Wave64, integer samples rounded with the chosen
    dither, or 32-bit float; or MP3 or Ogg Vorbis, encoded from float at the chosen quality. */
class SndfileSink : public AudioFileSink
{
public:
    SndfileSink(SafeOutputFile& file, const OutputFormat& format, double sampleRate, int numChannels,
                const AudioMetadata& metadata);
    ~SndfileSink() override;

    bool isOpen() const override { return file != nullptr; }
    juce::String error() const override { return problem; }

    bool write(const juce::AudioBuffer<float>& buffer, int start, int numFrames) override;

    bool close() override;

private:
    std::unique_ptr<juce::OutputStream> stream;
    juce::int64 streamLength = 0;
    SF_VIRTUAL_IO io{};
    SNDFILE* file = nullptr;
    bool integerSamples;
    std::vector<SampleQuantiser> quantisers; // one per channel, each with its own noise
    std::vector<int> integers;
    std::vector<float> floats;
    juce::String problem;
    bool closedCleanly = false;

    friend struct SinkIo;
    JUCE_DECLARE_NON_COPYABLE(SndfileSink)
};
