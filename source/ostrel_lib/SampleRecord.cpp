/*
 * Stores a sample with its loop, key and slice data in an XML element and restores it from there.
 * Saving encodes the audio buffer to WAV or FLAC bytes in memory and then to base-64 text; loading
 * reverses this and fills a new stereo buffer. Loading takes the length first, as later defaults
 * are derived from it. Slice points are read and replaced under their array's own lock, while the
 * other fields have no lock here.
 */
#include "SampleRecord.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "BoundedBase64.h"
#include "ListenerWalk.h"
#include "NumberText.h"

namespace ostrel
{

namespace
{
// Gives plain decimal notation with a set number of places, so 0.5 with 10 places becomes
// "0.5000000000".
juce::String fixed(double value, int decimals)
{
    return juce::String(value, decimals);
}

// Rates beyond this are header damage, not audio; JUCE's WAV writer overflows its byte-rate field
// when such a rate is written back.
constexpr double maxSampleRate = 1.0e6;

bool hasPlausibleRate(const juce::AudioFormatReader* reader)
{
    // A missing reader counts as implausible, so callers can pass the result of a failed open
    // directly. A rate of exactly 1000000 still passes.
    return reader != nullptr && reader->sampleRate > 0.0 && reader->sampleRate <= maxSampleRate;
}

std::unique_ptr<juce::AudioFormatReader> openReader(const juce::MemoryBlock& bytes, bool tryWavFirst)
{
    if (tryWavFirst)
    {
        juce::WavAudioFormat wav;
        // The stream reads from bytes without copying them, so the block must outlive the returned
        // reader. The true flag makes JUCE delete the stream when it cannot open it.
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
        // A WAV that opens but has no channels, no samples or more than 32 bits is dropped, and
        // the same bytes are then tried as FLAC.
        if (hasPlausibleRate(reader.get()) && reader->numChannels >= 1 && reader->lengthInSamples >= 1 &&
            reader->bitsPerSample <= 32)
            return reader;
    }

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(
        flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
    // The move is required: the conditional expression builds a new unique_ptr, and that cannot be
    // copied from a named one.
    return hasPlausibleRate(reader.get()) ? std::move(reader) : nullptr;
}
} // namespace

SampleRecord::SampleRecord(juce::String recordName)
    : name(std::move(recordName))
{
}

SampleRecord::~SampleRecord() = default;

juce::MemoryBlock SampleRecord::encodeAudio() const
{
    // Declared before the writer, which writes into this block until it is destroyed. The function
    // needs audio to be non-null; createElement checks that first.
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream(bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    const auto channels = (unsigned int) audio->getNumChannels();

    if (isWav)
    {
        juce::WavAudioFormat wav;
        // At 32 bits JUCE writes floating-point samples, so this path keeps the buffer's values;
        // the FLAC path below rounds them to 16 bits.
        writer.reset(wav.createWriterFor(
            stream, sampleRate, juce::AudioChannelSet::canonicalChannelSet((int) channels), 32, {}, 0));
    }
    else
    {
        juce::FlacAudioFormat flac;
        writer.reset(flac.createWriterFor(stream, sampleRate, channels, 16, {}, 10));
    }

    if (writer == nullptr)
    {
        // A writer takes over the stream only when it is created successfully, so after a failure
        // the stream still has to be deleted here.
        delete stream;
        return {};
    }

    writer->writeFromAudioSampleBuffer(*audio, 0, audio->getNumSamples());
    writer.reset(); // flushes into bytes
    return bytes;
}

std::unique_ptr<juce::XmlElement> SampleRecord::createElement() const
{
    if (audio == nullptr)
        return nullptr;

    auto element = std::make_unique<juce::XmlElement>(name);
    element->setAttribute("FileName", fileName);
    element->setAttribute("LoopStart", loopStart);
    element->setAttribute("LoopEnd", loopEnd);
    element->setAttribute("Length", length);
    element->setAttribute("SampleKeyNote", rootNote);
    element->setAttribute("BPM", bpm);
    element->setAttribute("Key", key);
    element->setAttribute("Scale", scale);

    if (hasSlices)
    {
        juce::StringArray points;
        {
            // Held for the whole loop so that another thread cannot change the points halfway
            // through; the inner scope releases it before the strings are joined.
            const juce::ScopedLock lock(slicePoints.getLock());
            for (auto point : slicePoints)
                points.add(fixed(point, 20));
        }
        element->setAttribute("SlicePoints", points.joinIntoString(","));

        juce::StringArray data;
        // Each slice becomes eight items in a fixed order, and loadElement reads them by position:
        // the second slice starts at item 8, its gain is item 12.
        for (const auto& slice : slices)
        {
            data.add(fixed(slice.start, 20));
            data.add(fixed(slice.end, 20));
            data.add(slice.enabled ? "1" : "0");
            data.add(slice.reversed ? "1" : "0");
            data.add(fixed(slice.gain, 10));
            data.add(fixed(slice.pitch, 20));
            data.add(juce::String(slice.note));
            // Fills the eighth place, which loading skips over; dropping it would shift each later
            // slice.
            data.add("0");
        }
        element->setAttribute("SliceData", data.joinIntoString(","));
        element->setAttribute("SliceStartIndex", sliceStartIndex);
        element->setAttribute("SliceEndIndex", sliceEndIndex);
    }

    element->setAttribute("AudioBuffer", encodeAudio().toBase64Encoding());
    return element;
}

void SampleRecord::unload()
{
    audio.reset();
    worker.reset();
    length = 0;
    slicePoints.clear();
    // During these calls audio is already null and length is 0, while isLoaded() still returns
    // true.
    walkLastFirst(listeners, [this](Listener& l) { l.sampleUnloaded(*this); });
    loaded = false;
}

void SampleRecord::loadFrom(const juce::XmlElement& document)
{
    // Listeners hear of an unload only if something was loaded; a record that is already empty
    // ignores a document without its element.
    if (auto* element = document.getChildByName(name))
        loadElement(*element);
    else if (loaded)
        unload();
}

void SampleRecord::loadElement(const juce::XmlElement& element)
{
    // The position returns to 0 before the buffer is replaced and again once the new one is ready.
    resetPlayer();
    key = "---";
    scale = "---";

    // The reader opened below points into this block, so it has to stay alive and unchanged until
    // the audio has been read.
    juce::MemoryBlock bytes;
    if (!decodeBase64Bounded(element.getStringAttribute("AudioBuffer"), bytes))
        return;

    audio.reset();
    auto reader = openReader(bytes, isWav);
    if (reader == nullptr)
        return;

    // The document's length is trusted only as far as the decoded audio reaches.
    const auto declaredLength = intAttribute(element, "Length");
    // Compared as 64-bit numbers before the cast to int. With 1000 decoded samples, a declared
    // 5000 becomes 1000 and a declared -3 becomes 0.
    length = (int) juce::jlimit((juce::int64) 0, reader->lengthInSamples, (juce::int64) declaredLength);
    fileName = element.getStringAttribute("FileName");
    loopStart = intAttribute(element, "LoopStart");
    // The default is the last sample, 999 for a length of 1000, so length must already be final
    // here.
    loopEnd = intAttribute(element, "LoopEnd", length - 1);
    rootNote = doubleAttribute(element, "SampleKeyNote", 60.0);
    bpm = doubleAttribute(element, "BPM", 120.0);
    key = element.getStringAttribute("Key", "---");
    scale = element.getStringAttribute("Scale", "---");
    sampleRate = reader->sampleRate;

    if (hasSlices)
    {
        juce::StringArray points;
        points.addTokens(element.getStringAttribute("SlicePoints"), ",", "");
        {
            const juce::ScopedLock lock(slicePoints.getLock());
            // Keeps the allocated storage, as the array is refilled at once.
            slicePoints.clearQuick();
            for (const auto& point : points)
                slicePoints.add(readDouble(point));
        }

        const auto sliceData = element.getStringAttribute("SliceData");
        if (sliceData.isNotEmpty())
        {
            juce::StringArray items;
            items.addTokens(sliceData, ",", "");
            // Fills slices that already exist and adds none. Only complete groups of eight count:
            // 20 items fill at most two slices and the last four are ignored. Slices beyond the
            // data keep their values.
            for (int s = 0; s < slices.size() && (s + 1) * 8 <= items.size(); ++s)
            {
                auto& slice = slices.getReference(s);
                const auto* item = items.begin() + s * 8;
                slice.start = (float) readDouble(item[0]);
                slice.end = (float) readDouble(item[1]);
                slice.enabled = readInt(item[2]) != 0;
                slice.reversed = readInt(item[3]) != 0;
                slice.gain = readDouble(item[4]);
                slice.pitch = readDouble(item[5]);
                slice.note = readInt(item[6]);
            }
        }
        sliceStartIndex = intAttribute(element, "SliceStartIndex");
        // Uses the number of points just read, so it has to follow the refill above; with no
        // points the default is -1.
        sliceEndIndex = intAttribute(element, "SliceEndIndex", slicePoints.size() - 1);
    }

    // Two channels whatever the source has; the read below copies a mono source into both.
    audio = std::make_unique<juce::AudioBuffer<float>>(2, length);
    // JUCE leaves a new buffer's contents undefined, so it is silenced before the read.
    audio->clear();
    if (length > 0)
        reader->read(audio.get(), 0, length, 0, true, true);
    // Set only after decoding has succeeded, so a failed first load leaves the record marked as
    // not loaded.
    loaded = true;
    reader.reset();
    resetPlayer();
}

} // namespace ostrel
