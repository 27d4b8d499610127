#pragma once

#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace ostrel
{

/** An audio sample that travels inside the state document (WAV or FLAC, base-64), with loop,
    key and slice data for the products that play samples. */
class SampleRecord
{
public:
    struct Slice
    {
        float start = 0.0f, end = 0.0f;
        bool enabled = false, reversed = false;
        double gain = 0.0, pitch = 0.0;
        int note = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sampleUnloaded(SampleRecord& record) = 0;
    };

    explicit SampleRecord(juce::String recordName);
    ~SampleRecord();

    /** The document element, or null when the record holds no audio. */
    std::unique_ptr<juce::XmlElement> createElement() const;
    /** Loads from a document: the first child whose tag matches the name, or unloads when there
        is none. */
    void loadFrom(const juce::XmlElement& document);
    void unload();

    bool isLoaded() const { return loaded; }

    const juce::String name;
    juce::String fileName;
    int loopStart = 0;
    int loopEnd = 0;
    int length = 0;
    double bpm = 120.0;
    std::unique_ptr<juce::AudioBuffer<float>> audio;
    double sampleRate = 44100.0;
    double rootNote = 60.0;
    int sliceStartIndex = 0;
    int sliceEndIndex = 0;
    bool isWav = true;
    juce::String key{"---"};
    juce::String scale{"---"};
    bool hasSlices = false;
    juce::Array<Slice> slices;
    juce::Array<double, juce::CriticalSection> slicePoints;
    juce::Array<Listener*> listeners;

private:
    juce::MemoryBlock encodeAudio() const;
    void loadElement(const juce::XmlElement& element);
    void resetPlayer() { playerPosition = 0; }

    bool loaded = false;
    juce::int64 playerPosition = 0;
    std::unique_ptr<juce::ThreadPool> worker;
};

} // namespace ostrel
