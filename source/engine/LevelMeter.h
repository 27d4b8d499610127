#pragma once

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "EnvelopeFollower.h"
#include "TimerPacing.h"

/** Carries peak levels from the audio thread to the message thread.

    The audio thread fills a 256-sample window per side; a full window is handed over through a
    single-slot mailbox (readBuffer guarded by windowReady). A 60 Hz timer on the message thread
    takes each handed-over window, smooths its peaks and tells the listeners; while no audio
    arrives it slows down (ostrel::TimerPacing). */
class LevelMeter : public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void updateLevelMetersUI(float left, float right) = 0;
        virtual void updateLevelMetersUIRMS(float left, float right) = 0;
    };

    explicit LevelMeter(juce::String meterName);
    ~LevelMeter() override;

    /** Audio thread. Blocks of one or two channels are metered; others are ignored. */
    void pushSamples(const juce::AudioBuffer<float>& buffer);

    /** Message thread. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void timerCallback() override;

    const juce::String name;
    const int refreshRateHz = 60;
    const int windowLength = 256;

private:
    void handOverWindow();

    juce::Array<Listener*> listeners;             // message thread
    EnvelopeFollower leftEnvelope, rightEnvelope; // message thread
    juce::AudioBuffer<float> readBuffer;  // written by the audio thread only while windowReady is false
    juce::AudioBuffer<float> writeBuffer; // audio thread
    int writePosition = 0;                // audio thread
    std::atomic<bool> windowReady{false};
    ostrel::TimerPacing pacing{*this, refreshRateHz}; // message thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelMeter)
};
