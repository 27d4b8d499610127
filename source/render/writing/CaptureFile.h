#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DescriptorInputStream.h"
#include "FrameSink.h"
#include "FrameSource.h"
#include "SafeOutputFile.h"

/** Rendered frames kept as raw 32-bit floats in a temporary file beside a destination, to be read
    back as they were written, to the bit. The file is never committed: it goes when the capture
    does, and on an interrupt. Only a few pieces are held in memory, whatever the length.

    Written once, in order (write, then finishWriting), then read any number of times (rewind). */
class CaptureFile : public FrameSink, public FrameSource
{
public:
    CaptureFile(const std::string& besideDestination, int numChannels, double sampleRate);

    bool isOpen() const { return file.isOpen(); }
    /** Why the file could not be created, written or read, in a few words. */
    const std::string& error() const { return problem; }

    /** Always true: a capture lost does not stop the render it listens to; see finishWriting(). */
    bool write(const juce::AudioBuffer<float>& buffer, int start, int numFrames) override;
    /** Ends the writing; false when anything written was lost. */
    bool finishWriting();

    int numChannels() const override { return channels; }
    double sampleRate() const override { return rate; }
    juce::int64 declaredFrames() const override { return framesWritten; }
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;

private:
    SafeOutputFile file;
    std::unique_ptr<juce::OutputStream> stream;
    std::unique_ptr<DescriptorInputStream> reader;
    int channels;
    double rate;
    juce::int64 framesWritten = 0;
    std::vector<float> interleaved;
    std::string problem;
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE(CaptureFile)
};
