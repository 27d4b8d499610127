#pragma once

#include <memory>

#include "AudioMetadata.h"
#include "FrameSink.h"
#include "OutputFormat.h"
#include "SafeOutputFile.h"

/** An audio file being written into a safe output file, which finish() commits. */
class AudioFileSink : public FrameSink
{
public:
    explicit AudioFileSink(SafeOutputFile& file)
        : output(file)
    {
    }

    virtual bool isOpen() const = 0;
    /** Why the file could not be opened or written, from its library, when it says. */
    virtual juce::String error() const = 0;

    /** Completes the file (the header, the encoder's last frames) without committing it, so that
        it can be read back first; false when anything failed. */
    virtual bool close() = 0;

    /** Closes the file and renames it into place; false when anything failed. */
    bool finish() { return close() && output.commit(); }

protected:
    SafeOutputFile& output;
};

/** The sink for a format: Opus through libopusenc, every other format through libsndfile. */
std::unique_ptr<AudioFileSink> openAudioFileSink(SafeOutputFile& file, const OutputFormat& format,
                                                 double sampleRate, int numChannels,
                                                 const AudioMetadata& metadata);
