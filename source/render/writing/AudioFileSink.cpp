#include "AudioFileSink.h"

#include "OpusFileSink.h"
#include "SndfileSink.h"

std::unique_ptr<AudioFileSink> openAudioFileSink(SafeOutputFile& file, const OutputFormat& format,
                                                 double sampleRate, int numChannels,
                                                 const AudioMetadata& metadata)
{
    // libsndfile's Opus writer ends a file whose last frame needs a second packet to flush by
    // encoding its last frame's samples again: a click up to several dB over the programme.
    if (format.container == OutputFormat::Container::opus)
        return std::make_unique<OpusFileSink>(file, format, sampleRate, numChannels, metadata);
    return std::make_unique<SndfileSink>(file, format, sampleRate, numChannels, metadata);
}
