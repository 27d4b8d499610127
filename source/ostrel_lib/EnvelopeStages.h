#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A multi-stage envelope of a product: breakpoints, curves, loop and mode settings, and an
    optional rendered lookup table. */
class EnvelopeStages
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void envelopeChanged(const juce::String& envelopeName) = 0;
    };

    explicit EnvelopeStages(juce::String envelopeName, int numTablePoints = 0);

    /** Applies a document element (tag = name), tells the listeners, renders the table if asked. */
    void applyElement(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createElement() const;
    /** Fills table with tableSize points through the breakpoints. */
    void renderTableNow();

    const juce::String name;
    int mode = 0;
    int polarity = 0;
    int grid = 0;
    int trigger = 0;
    juce::String presetName;
    int source = 0;
    int tableSize = 0;
    juce::Array<float> table;
    bool renderTable = false;
    juce::Array<Listener*> listeners;
    int loopStart = 0;
    int loopEnd = 0;
    bool sustainOn = false;
    // Modes 0..3 set these: a loop runs in modes 2 and 3, without sustain in mode 3.
    bool loopOn = false;
    bool loopWithoutSustain = false;
    juce::Array<float> times; // stage boundaries as fractions of the whole, 0..1
    juce::Array<float> amps;  // level at each point
    juce::Array<int> curveTypes;
    juce::Array<float> curves; // curve of the segment starting at each point; 0.5 is linear

    // Tables are rendered for display and lookup; more points than this are not a real request.
    static constexpr int maximumTableSize = 1 << 16;
};

} // namespace ostrel
