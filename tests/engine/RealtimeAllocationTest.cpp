#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "PluginProcessor.h"

namespace
{
void fillSine(juce::AudioBuffer<float>& buffer, float amplitude, int& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample(c, i, amplitude * std::sin(0.05f * (float) phase));
}

struct NullListener : OutputAudioListener
{
    void updateOutput(juce::AudioBuffer<float>&, int) override {}
};
} // namespace

TEST(RealtimeAllocation, ProcessBlockAllocatesNothingOnceABlockSizeHasBeenSeen)
{
    OstrelZorozirAudioProcessor processor;
    processor.prepareToPlay(48000.0, 512);
    NullListener listener;
    processor.outputListener = &listener;
    juce::MidiBuffer midi;
    int phase = 0;

    // Every block size a host may use, including sizes above the prepared one and odd ones,
    // at levels that move the loudness histogram to new keys, with the Listen switch flipped
    // on and off between blocks and mid-fade.
    const int sizes[] = {512, 1, 7, 64, 511, 4096, 1300, 0, 512};
    for (int round = 0; round < 3; ++round)
        for (auto size : sizes)
        {
            juce::AudioBuffer<float> buffer(2, size);
            fillSine(buffer, 0.05f + 0.3f * (float) round, phase);
            processor.listening = (size + round) % 2 == 1;

            allocation_counter::start();
            processor.processBlock(buffer, midi);
            const auto allocations = allocation_counter::stop();
            EXPECT_EQ(allocations, 0) << "block of " << size << " in round " << round;
        }

    // Automation from the audio thread runs the bound functions without allocating either.
    allocation_counter::start();
    for (int i = 0; i < 100; ++i)
        processor.getParameters()[i % 5]->setValue((float) (i % 10) / 10.0f);
    EXPECT_LE(allocation_counter::stop(), 0);
    processor.outputListener = nullptr;
}
