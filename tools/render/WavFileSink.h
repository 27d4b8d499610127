#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

#include "FrameSink.h"
#include "SafeOutputFile.h"

/** Writes frames as a WAV file (24-bit integer or 32-bit float) into a safe output file, which
    finish() commits. */
class WavFileSink : public FrameSink
{
public:
    WavFileSink(SafeOutputFile& file, double sampleRate, int numChannels, bool floatSamples);

    bool isOpen() const { return writer != nullptr; }
    bool write(const juce::AudioBuffer<float>& buffer, int start, int numFrames) override;

    /** Completes the header and renames the file into place; false when anything failed. */
    bool finish();

private:
    SafeOutputFile& file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
