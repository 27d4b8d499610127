/*
 * Hands out the frames of a JUCE reader and watches how many bytes the stream below it fell short.
 * The constructor first settles how many frames exist, and reading then advances a position up to
 * that number. Reader and source share one stream, so its shortfall counter is reset before each
 * read that is to be judged.
 */
#include "PcmFileSource.h"

PcmFileSource::PcmFileSource(std::unique_ptr<juce::AudioFormatReader> formatReader,
                             DescriptorInputStream& inputStream)
    : reader(std::move(formatReader))
    , stream(inputStream)
    , uncompressed(reader->getFormatName() == "WAV file" || reader->getFormatName() == "AIFF file")
    , probe((int) reader->numChannels, 1)
{
    // In a compressed file a missing byte does not point to a particular frame, so the reader's
    // own length is taken.
    present = uncompressed ? countFramesPresent() : reader->lengthInSamples;
}

int PcmFileSource::numChannels() const
{
    return (int) reader->numChannels;
}

double PcmFileSource::sampleRate() const
{
    return reader->sampleRate;
}

juce::int64 PcmFileSource::declaredFrames() const
{
    return reader->lengthInSamples;
}

juce::int64 PcmFileSource::framesPresent() const
{
    return present;
}

bool PcmFileSource::frameIsWhole(juce::int64 frame)
{
    // The reader would fill a missing frame with silence, so its samples prove nothing; the bytes
    // the stream lacked do.
    stream.resetShortfall();
    reader->read(&probe, 0, 1, frame, true, true);
    return stream.shortfallBytes() == 0;
}

juce::int64 PcmFileSource::countFramesPresent()
{
    const auto declared = reader->lengthInSamples;
    // An undamaged file costs a single probe, as a whole last frame means that all before it are
    // whole.
    if (declared <= 0 || frameIsWhole(declared - 1))
        return juce::jmax((juce::int64) 0, declared);

    // Frames are whole up to some point and missing after it: find that point.
    if (!frameIsWhole(0))
        return 0;
    // The frame at whole is always present and the one at missing always absent, until they are
    // neighbours. With 10 frames declared and 6 held, the pair goes 0/9, 4/9, 4/6, 5/6, and the
    // result is 6.
    juce::int64 whole = 0, missing = declared - 1;
    while (missing - whole > 1)
    {
        const auto middle = whole + (missing - whole) / 2;
        (frameIsWhole(middle) ? whole : missing) = middle;
    }
    return whole + 1;
}

int PcmFileSource::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    const auto count = (int) juce::jmin((juce::int64) numFrames, present - position);
    if (count <= 0)
        return 0;

    stream.resetShortfall();
    reader->read(&buffer, 0, count, position, true, true);
    // The frames are still delivered. The flag stays set, even after a rewind, so that damage()
    // can report it at the end.
    if (uncompressed && stream.shortfallBytes() > 0)
        shrankWhileReading = true;
    position += count;
    return count;
}

bool PcmFileSource::rewind()
{
    position = 0;
    return true;
}

juce::String PcmFileSource::damage() const
{
    return shrankWhileReading ? "the file became shorter while it was read" : juce::String();
}
