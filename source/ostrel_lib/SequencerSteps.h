#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A step-sequencer pattern and its settings, kept for products that play patterns. */
class SequencerSteps
{
public:
    struct Step
    {
        int first = 0;
        int second = 0;
        float value = 0.5f;
        bool flag = false;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sequencerChanged() = 0;
    };

    void addStep(int first, int second, float value, bool flag);

    /** "Seq": 4 items per step (format 2) or 3 (format 1). */
    juce::String getStepsAsString() const;
    /** Applies a "SeqPreset" element: steps, then the settings it carries, then the listeners. */
    void applyElement(const juce::XmlElement& element);
    /** Writes the "SeqPreset" element; the format becomes 2 first. */
    std::unique_ptr<juce::XmlElement> createElement();

    juce::OwnedArray<Step> steps;
    int arpMode = 0;
    int numSteps = 16;
    double speed = 0.0;
    juce::String name{"---"};
    bool humanise = false;
    int version = 2;
    juce::Array<Listener*> listeners;
    juce::CriticalSection lock; // guards steps
};

} // namespace ostrel
