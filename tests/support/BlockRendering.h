#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{

/** Runs a whole signal through a processor in blocks of blockSize (the last one shorter) and
    returns the output; the processor keeps its state from one call to the next. */
inline juce::AudioBuffer<float> renderInBlocks(juce::AudioProcessor& processor,
                                               const juce::AudioBuffer<float>& input, int blockSize)
{
    // A copy of its own even when the input refers to another buffer's samples (JUCE's copy
    // constructor would refer to them too).
    juce::AudioBuffer<float> output;
    output.makeCopyOf(input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor.processBlock(view, midi);
    }
    return output;
}

} // namespace testing_support
