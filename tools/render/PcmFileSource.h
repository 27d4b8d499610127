#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "DescriptorInputStream.h"
#include "FrameSource.h"

/** A file read through one of JUCE's readers (WAV, AIFF, Ogg Vorbis). JUCE's WAV and AIFF readers
    fill frames that the file does not hold with silence and say nothing; this source finds how many
    frames a cut-short file really holds before any is rendered, and delivers only those. */
class PcmFileSource : public FrameSource
{
public:
    /** The reader reads from the stream (the reader owns it). */
    PcmFileSource(std::unique_ptr<juce::AudioFormatReader> reader, DescriptorInputStream& stream);

    int numChannels() const override;
    double sampleRate() const override;
    juce::int64 declaredFrames() const override;
    juce::int64 framesPresent() const override;
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;
    juce::String damage() const override;

private:
    bool frameIsWhole(juce::int64 frame);
    juce::int64 countFramesPresent();

    std::unique_ptr<juce::AudioFormatReader> reader;
    DescriptorInputStream& stream;
    bool uncompressed; // bytes map to frames, so a short read means missing frames
    juce::int64 present = 0, position = 0;
    bool shrankWhileReading = false;
    juce::AudioBuffer<float> probe;
};
