#pragma once

#include <memory>
#include <vector>

#include <FLAC/stream_decoder.h>

#include "DescriptorInputStream.h"
#include "FrameSource.h"

/** A FLAC file decoded with libFLAC directly, so that what JUCE's reader passes over in silence is
    seen: decoding errors (lost sync, bad frame headers, checksum mismatches, each frame of which
    libFLAC replaces with silence) and a stream that ends before the length its header gives.
    Samples become floats exactly as JUCE's FLAC reader makes them. */
class FlacFileSource : public FrameSource
{
public:
    explicit FlacFileSource(std::unique_ptr<DescriptorInputStream> stream);
    ~FlacFileSource() override;

    /** False when the stream is not FLAC or its header cannot be read. */
    bool isValid() const { return valid; }

    int numChannels() const override;
    double sampleRate() const override;
    juce::int64 declaredFrames() const override;
    int read(juce::AudioBuffer<float>& buffer, int numFrames) override;
    bool rewind() override;
    juce::String damage() const override;
    AudioMetadata metadata() const override { return comments; }

private:
    bool start();
    void finishAtEnd();

    static FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                   size_t* bytes, void* source);
    static FLAC__StreamDecoderSeekStatus seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* source);
    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* source);
    static FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                  void* source);
    static FLAC__bool atEnd(const FLAC__StreamDecoder*, void* source);
    static FLAC__StreamDecoderWriteStatus takeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const channels[], void* source);
    static void takeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* source);
    static void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* source);

    std::unique_ptr<DescriptorInputStream> input;
    FLAC__StreamDecoder* decoder = nullptr;
    bool valid = false, finished = false;
    int channels = 0, bitsPerSample = 0;
    double rate = 0.0;
    juce::int64 totalFrames = 0;

    // Decoded frames not yet delivered, already shifted to 32-bit range as JUCE does.
    std::vector<std::vector<int>> pending;
    int pendingStart = 0, pendingFrames = 0;

    AudioMetadata comments;
    int errorCount = 0;
    juce::String firstError;
    bool checksumMismatch = false;
};
