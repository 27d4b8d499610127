#include "CaptureFile.h"

CaptureFile::CaptureFile(const std::string& besideDestination, int numChannels, double sampleRate)
    : file(besideDestination)
    , channels(numChannels)
    , rate(sampleRate)
{
    if (!file.isOpen())
        problem = file.error();
    else
        stream = file.createStream();
}

// A capture that cannot be kept (a full disk) takes nothing from the render it listens to: the
// frames are reported kept, and finishWriting() tells.
bool CaptureFile::write(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    if (stream == nullptr || writeFailed)
        return true;
    interleaved.resize((size_t) numFrames * (size_t) channels);
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel, start);
        for (int frame = 0; frame < numFrames; ++frame)
            interleaved[(size_t) frame * (size_t) channels + (size_t) channel] = samples[frame];
    }
    if (!stream->write(interleaved.data(), interleaved.size() * sizeof(float)))
    {
        writeFailed = true;
        problem = file.error();
        return true;
    }
    framesWritten += numFrames;
    return true;
}

bool CaptureFile::finishWriting()
{
    stream.reset();
    return file.isOpen() && !writeFailed;
}

bool CaptureFile::rewind()
{
    if (reader == nullptr)
    {
        reader = std::make_unique<DescriptorInputStream>(file.temporary());
        if (!reader->isOpen())
        {
            problem = reader->error();
            reader.reset();
            return false;
        }
    }
    return reader->setPosition(0);
}

int CaptureFile::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    if (reader == nullptr && !rewind())
        return 0;
    interleaved.resize((size_t) numFrames * (size_t) channels);
    const auto bytes = reader->read(interleaved.data(), (int) (interleaved.size() * sizeof(float)));
    const auto frames = juce::jmax(0, bytes) / (int) sizeof(float) / channels;
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int frame = 0; frame < frames; ++frame)
            samples[frame] = interleaved[(size_t) frame * (size_t) channels + (size_t) channel];
    }
    return frames;
}
