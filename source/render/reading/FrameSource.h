#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "AudioMetadata.h"

/** Audio frames read in order from the start, one piece at a time, so that a render holds only a
    block of the programme at once. */
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    virtual int numChannels() const = 0;
    virtual double sampleRate() const = 0;
    /** The length the source's header gives, in frames. */
    virtual juce::int64 declaredFrames() const = 0;
    /** The frames actually there when that is known before reading (a file cut short holds fewer
        than it declares); otherwise declaredFrames(). */
    virtual juce::int64 framesPresent() const { return declaredFrames(); }

    /** Up to numFrames frames into the buffer from its first sample on; fewer only when the data
        ends, 0 after the end. The buffer has numChannels() channels and room for numFrames. */
    virtual int read(juce::AudioBuffer<float>& buffer, int numFrames) = 0;

    /** Back to the first frame, for another pass over the same audio. */
    virtual bool rewind() = 0;

    /** Empty, or what was found wrong with the data while reading it (decoding errors). */
    virtual juce::String damage() const { return {}; }

    /** Title, artist and the like, where the file holds them. */
    virtual AudioMetadata metadata() const { return {}; }
};
