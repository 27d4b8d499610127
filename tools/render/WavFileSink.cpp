/*
 * Wraps JUCE's WAV writer around a safe output file; the stream passes to the writer, which must
 * be closed before the file is committed.
 */
#include "WavFileSink.h"

WavFileSink::WavFileSink(SafeOutputFile& outputFile, double sampleRate, int numChannels, bool floatSamples)
    : file(outputFile)
{
    auto stream = file.createStream();
    juce::WavAudioFormat wav;
    writer.reset(wav.createWriterFor(stream.get(), sampleRate, (unsigned int) numChannels,
                                     floatSamples ? 32 : 24, {}, 0));
    // Without a writer the stream stays ours and is freed on return.
    if (writer != nullptr)
        stream.release(); // the writer owns it now
}

bool WavFileSink::write(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer(buffer, start, numFrames);
}

bool WavFileSink::finish()
{
    if (writer == nullptr)
        return false;
    // Closing comes before the commit; afterwards write and a second finish return false.
    writer.reset(); // writes the final header
    return file.commit();
}
