#pragma once

#include "ArvoAudioProcessor.h"

/** The smallest concrete processor on the maker's base, for tests of the library alone. */
class TestProcessor : public ostrel::ArvoAudioProcessor
{
public:
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};
