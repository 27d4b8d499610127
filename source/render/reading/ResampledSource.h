#pragma once

#include <memory>
#include <vector>

#include "FrameSource.h"

struct soxr;

/** Another source resampled to a delivery rate by libsoxr's very-high-quality recipe (SOXR_VHQ:
    28-bit precision, linear phase, flat to 91.3% of the lower Nyquist frequency), one piece at a
    time in constant memory.

    The output is lined up with the input: libsoxr leaves out its filters' delay, so input frame n
    comes out at n * outRate / inRate. It holds round(inFrames * outRate / inRate) frames, halves
    rounded up, inFrames being the frames the source delivered; declaredFrames() and
    framesPresent() are the source's, scaled the same way. Reading the source again after
    rewind() gives the same frames to the bit.

    When libsoxr cannot be set up (a rate it refuses, no channels), error() says why, read()
    delivers nothing and rewind() fails. */
class ResampledSource : public FrameSource
{
public:
    /** targetRate in whole Hz. */
    ResampledSource(std::unique_ptr<FrameSource> source, double targetRate);
    ~ResampledSource() override;

    /** Empty, or why the resampler could not be set up. */
    juce::String error() const { return setupError; }

    int numChannels() const override { return source->numChannels(); }
    double sampleRate() const override { return targetRate; }
    juce::int64 declaredFrames() const override;
    juce::int64 framesPresent() const override;
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;
    juce::String damage() const override;
    AudioMetadata metadata() const override { return source->metadata(); }

private:
    juce::int64 resampledLength(juce::int64 sourceFrames) const;
    void startStream();
    /** The next source frames into sourceBlock, or after the source's end a piece of silence. */
    void refillBlock();

    std::unique_ptr<FrameSource> source;
    double targetRate;
    soxr* resampler = nullptr;
    juce::String setupError;
    juce::String processingError;

    // Frames read from the source that libsoxr has not taken yet: [blockStart, blockEnd).
    juce::AudioBuffer<float> sourceBlock;
    int blockStart = 0;
    int blockEnd = 0;
    // Channel pointers handed to libsoxr, sized once.
    std::vector<const float*> inputChannels;
    std::vector<float*> outputChannels;

    juce::int64 framesIn = 0;  // source frames read so far
    juce::int64 framesOut = 0; // frames delivered so far
    bool sourceEnded = false;
    int silenceToFeed = 0; // frames of silence after the source's end, see read()
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE(ResampledSource)
};
