#pragma once

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#include "TimerPacing.h"

/** A scrolling history of a signal's level as a row of bars, each the maximum of a fixed number of
    samples, with the 0 dBFS line and a band from there down to the clipping threshold.

    pushSample/pushBuffer run on the audio thread and only write into the preallocated ring of
    bins; everything else runs on the message thread. The sizes (setBufferSize,
    setInputSamplesPerBlock) must be set before the audio thread is given the component. */
class AudioVisualComponent2 : public juce::Component, private juce::Timer
{
public:
    class ChannelInfo
    {
    public:
        explicit ChannelInfo(AudioVisualComponent2& owner);

        /** Message thread, before any sample is pushed. */
        void setBufferSize(int newSize);

        /** Audio thread. */
        void pushSample(float sample);

        /** Message thread: a copy of the ring for painting. A bin may be replaced while it is
            copied; the picture is then one frame late there. */
        const juce::Array<juce::Range<float>>& copyLevels();
        int getNumLevels() const { return numLevels; }

        AudioVisualComponent2& owner;
        juce::Range<float> value;          // the bin being accumulated; audio thread
        std::atomic<int> nextSample{0};    // index of the newest completed bin; written by the audio thread
        std::atomic<int> subSample{0};     // samples still missing from the current bin; audio thread
        juce::Array<float> shownPositions; // message thread: the columns' positions the last paint drew

    private:
        // Ring of completed bins, (minimum, maximum): written by the audio thread, read by paint.
        std::unique_ptr<std::atomic<float>[]> minima, maxima;
        int numLevels = 0;
        juce::Array<juce::Range<float>> paintedLevels; // message thread

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelInfo)
    };

    AudioVisualComponent2();
    ~AudioVisualComponent2() override;

    /** Audio thread: pushes numSamples samples of each channel held here. */
    void pushBuffer(const float* const* data, int numChannels, int numSamples);

    /** Message thread, before publishing: bins kept per channel. */
    void setBufferSize(int newNumBins);
    /** Message thread, before publishing: samples summarised by one bin. */
    void setInputSamplesPerBlock(int samples);

    void setLevelRange(const juce::NormalisableRange<float>& range);
    /** dB of the solid line. */
    void setZeroLevel(float dB);
    /** dB of the lower edge of the band; repaints. */
    void setThreshold(float dB);

    /** Clicks toggle the flag; while it is false the picture is frozen. Null: always running. */
    void setRunningFlag(bool* flag);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    virtual void paintChannel(juce::Graphics& g, juce::Rectangle<float> area,
                              const juce::Range<float>* levels, int numLevels, int nextSample);

private:
    /** Repaints only when the picture would change: new bins arrived with other levels. */
    void timerCallback() override;
    bool pictureChanged();
    /** Each column's level as a position 0..1 on the scale, column 0 the newest bin. */
    void columnPositions(const juce::Range<float>* levels, int numLevels, int nextSample,
                         juce::Array<float>& positions) const;

    bool* runningFlag = nullptr;    // the processor's; read and toggled on the message thread only
    float zeroLinePosition = 0.0f;  // 0..1, bottom to top
    float thresholdPosition = 0.0f; // 0..1, bottom to top
    juce::NormalisableRange<float> levelRange;
    juce::OwnedArray<ChannelInfo> channels;
    int numBins = 1024;
    int inputSamplesPerBlock = 256;                        // read by the audio thread, set before publishing
    juce::Array<float> scratchPositions, paintedPositions; // message thread, kept to avoid allocating
    ostrel::TimerPacing pacing{*this, 30};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioVisualComponent2)
};
