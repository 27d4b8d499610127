#include "WholeBufferRender.h"

#include "PluginProcessor.h"

juce::AudioBuffer<float> renderWholeBuffer(OstrelZorozirAudioProcessor& processor,
                                           const juce::AudioBuffer<float>& input, double sampleRate,
                                           int blockSize)
{
    const auto numChannels = input.getNumChannels();
    const auto numSamples = input.getNumSamples();

    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    const auto latency = processor.getLatencySamples();

    const auto totalSamples = numSamples + latency;
    juce::AudioBuffer<float> work(numChannels, totalSamples);
    work.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        work.copyFrom(channel, 0, input, channel, 0, numSamples);

    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        juce::AudioBuffer<float> block(work.getArrayOfWritePointers(), numChannels, start,
                                       juce::jmin(blockSize, totalSamples - start));
        processor.processBlock(block, midi);
    }

    juce::AudioBuffer<float> output(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        output.copyFrom(channel, 0, work, channel, latency, numSamples);
    processor.releaseResources();
    return output;
}
