#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ArvoAudioProcessor.h"

/** The clipper: eight-times oversampled drive and threshold clipping with output metering. */
class OstrelZorozirAudioProcessor : public ostrel::ArvoAudioProcessor
{
public:
    OstrelZorozirAudioProcessor();
    ~OstrelZorozirAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int) override;
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // DSP values: written by the parameters' bound functions on whatever thread changes a
    // parameter, read by the audio thread. Linear gains, drive factors and their normalisers.
    std::atomic<bool> saturationEnabled{true};
    std::atomic<float> positiveDrive{0.1f};
    std::atomic<float> negativeDrive{0.1f};
    std::atomic<float> positiveNormaliser{1.0f};
    std::atomic<float> negativeNormaliser{1.0f};
    std::atomic<float> threshold{1.0f};
    std::atomic<float> inputGain{1.0f};

private:
    void createParameters();
    void bindParameterFunctions();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OstrelZorozirAudioProcessor)
};
