#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

namespace ostrel
{

/** The host's tempo and time signature for tempo-synced features, announced on the message
    thread four times a second when they have changed. */
class BPMAndTimeSignature : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tempoOrTimeSignatureChanged(double bpm, int numerator, int denominator) = 0;
    };

    BPMAndTimeSignature();
    ~BPMAndTimeSignature() override;

    void addListener(Listener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(Listener* listener) { listeners.removeFirstMatchingValue(listener); }

    juce::Array<Listener*> listeners;
    double bpm = 120.0;
    double minutesPerBeat = 1.0 / 120.0;
    int numerator = 4;
    int denominator = 4;
    bool changed = false; // new values wait to be announced
    juce::AudioPlayHead::CurrentPositionInfo lastPosition;

private:
    void timerCallback() override;
};

} // namespace ostrel
