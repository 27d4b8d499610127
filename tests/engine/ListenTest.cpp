#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ParameterHelpers.h"
#include "PluginProcessor.h"
#include "PolyphaseOversampler.h"
#include "TestSignals.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;
using testing_support::makeSine;
using testing_support::makeTestSignal;
using testing_support::setRanged;
using testing_support::TestSignal;

// The Listen switch: the processor plays what its clip chain takes away from the input.

namespace
{
struct Setting
{
    const char* name;
    float thresholdDb, gainDb, positive, negative;
    bool saturate;
};

void apply(OstrelZorozirAudioProcessor& processor, const Setting& setting)
{
    setRanged(processor, parameters::threshold.id, setting.thresholdDb);
    setRanged(processor, parameters::gain.id, setting.gainDb);
    setRanged(processor, parameters::positive.id, setting.positive);
    setRanged(processor, parameters::negative.id, setting.negative);
    setRanged(processor, parameters::saturate.id, setting.saturate ? 1.0f : 0.0f);
}

void prepare(std::initializer_list<OstrelZorozirAudioProcessor*> processors, const Setting& setting,
             double rate, int blockSize)
{
    for (auto* processor : processors)
    {
        apply(*processor, setting);
        processor->prepareToPlay(rate, blockSize);
    }
}

/** The input through the oversampler's filters up and down with nothing between: what output and
    difference add up to. */
juce::AudioBuffer<float> filteredInput(const juce::AudioBuffer<float>& input, int blockSize)
{
    PolyphaseOversampler oversampler;
    oversampler.prepare(input.getNumChannels(), blockSize);
    juce::AudioBuffer<float> output;
    output.makeCopyOf(input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        oversampler.processSamplesUp(view.getArrayOfReadPointers(), view.getNumChannels(), n);
        oversampler.processSamplesDown(view.getArrayOfWritePointers(), view.getNumChannels());
    }
    return output;
}

/** Runs the input through in blocks, calling beforeBlock(start) before each. */
template <typename BeforeBlock>
juce::AudioBuffer<float> render(OstrelZorozirAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                int blockSize, BeforeBlock beforeBlock)
{
    juce::AudioBuffer<float> output;
    output.makeCopyOf(input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        beforeBlock(start);
        const auto n = juce::jmin(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor.processBlock(view, midi);
    }
    return output;
}

float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = from; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}

float largestStep(const juce::AudioBuffer<float>& buffer)
{
    float largest = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 1; i < buffer.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(buffer.getSample(c, i) - buffer.getSample(c, i - 1)));
    return largest;
}

struct EnvelopeRecorder : OutputAudioListener
{
    void updateOutput(juce::AudioBuffer<float>& buffer, int numSamples) override
    {
        envelope.insert(envelope.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + numSamples);
    }
    std::vector<float> envelope;
};

const Setting settings[] = {
    {"hard clip at -6 dB", -6.0f, 0.0f, 0.1f, 0.1f, false},
    {"saturated, hot input", -3.0f, 12.0f, 0.9f, 0.2f, true},
    {"saturated, threshold at full scale", 0.0f, 6.0f, 0.5f, 0.5f, true},
    {"full-scale limit only", 0.0f, 9.0f, 0.1f, 0.1f, false},
};
} // namespace

TEST(Listen, OutputAndDifferenceAddUpToTheFilteredInput)
{
    for (const auto rate : {44100.0, 96000.0, 192000.0})
        for (const auto& setting : settings)
            for (const auto blockSize : {512, 67})
            {
                SCOPED_TRACE(testing::Message()
                             << setting.name << " at " << rate << " Hz, blocks of " << blockSize);
                const auto input = makeTestSignal(TestSignal::sineSweep, 2, 6000, rate);

                OstrelZorozirAudioProcessor processor, listened;
                prepare({&processor, &listened}, setting, rate, blockSize);
                listened.listening = true;
                const auto output = render(processor, input, blockSize, [](int) {});
                const auto difference = render(listened, input, blockSize, [](int) {});

                // Once the switch has faded in, what is heard is exactly the difference.
                juce::AudioBuffer<float> sum;
                sum.makeCopyOf(output);
                for (int c = 0; c < sum.getNumChannels(); ++c)
                    sum.addFrom(c, 0, difference, c, 0, sum.getNumSamples());
                const auto fadedIn = (int) (rate * ListenCrossfade::fadeSeconds) + 2 * blockSize;
                EXPECT_LT(largestDifference(sum, filteredInput(input, blockSize), fadedIn), 1.0e-6f);

                // The chain takes something away at every one of these settings.
                EXPECT_GT(difference.getMagnitude(fadedIn, sum.getNumSamples() - fadedIn), 1.0e-3f);
            }
}

TEST(Listen, ProcessingWithDifferenceGivesBothFromTheFirstSample)
{
    const auto input = makeTestSignal(TestSignal::whiteNoise, 2, 3000, 48000.0);
    OstrelZorozirAudioProcessor reference, processor;
    prepare({&reference, &processor}, settings[1], 48000.0, 256);
    const auto expectedOutput = render(reference, input, 256, [](int) {});

    juce::AudioBuffer<float> output, difference(2, 3000);
    output.makeCopyOf(input);
    difference.clear();
    for (int start = 0; start < 3000; start += 700) // blocks larger than prepared, cut in chunks
    {
        const auto n = juce::jmin(700, 3000 - start);
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), 2, start, n);
        juce::AudioBuffer<float> differenceView(difference.getArrayOfWritePointers(), 2, start, n);
        processor.processBlockWithDifference(view, differenceView);
    }

    // The output is the same as without the difference; the chunks fall differently, which the
    // chain does not hear.
    EXPECT_EQ(largestDifference(output, expectedOutput, 0), 0.0f);
    for (int c = 0; c < 2; ++c)
        output.addFrom(c, 0, difference, c, 0, 3000);
    EXPECT_LT(largestDifference(output, filteredInput(input, 256), 0), 1.0e-6f);
}

TEST(Listen, DifferenceIsSilentBelowTheThresholdWithoutSaturation)
{
    OstrelZorozirAudioProcessor processor;
    apply(processor, {"clean", -3.0f, 0.0f, 0.5f, 0.5f, false});
    processor.prepareToPlay(48000.0, 512);
    processor.listening = true;
    const auto heard = render(processor, makeSine(2, 48000, 48000.0, 1000.0, 0.5f), 512, [](int) {});
    const auto fadedIn = 2048; // the output's own until the fade has ended
    EXPECT_LT(
        juce::Decibels::gainToDecibels(heard.getMagnitude(fadedIn, heard.getNumSamples() - fadedIn), -300.0f),
        -120.0f);
}

TEST(Listen, SwitchingFadesWithoutAClick)
{
    // A low, loud sine clipped hard: output and difference are far apart at most instants, so a
    // switch without a fade would jump by far more than either signal moves in one sample.
    const auto rate = 48000.0;
    const auto input = makeSine(2, 24000, rate, 110.0, 1.0f);
    const Setting hard{"hard", -12.0f, 0.0f, 0.1f, 0.1f, false};
    auto renderSwitched = [&](auto switchAt)
    {
        OstrelZorozirAudioProcessor processor;
        apply(processor, hard);
        processor.prepareToPlay(rate, 64);
        return render(processor, input, 64, [&](int start) { processor.listening = switchAt(start); });
    };
    auto output = renderSwitched([](int) { return false; });
    auto difference = renderSwitched([](int) { return true; });
    const auto smoothest = std::max(largestStep(output), largestStep(difference));

    // On, off mid-fade, on again soon after (the dry path's history is stale then), off.
    auto switched = renderSwitched(
        [](int start) { return (start >= 4000 && start < 4200) || (start >= 6000 && start < 15000); });
    EXPECT_LT(largestStep(switched), 1.25f * smoothest);

    // Between the switches the output is the one or the other, as without switching.
    juce::AudioBuffer<float> heldOn(switched.getArrayOfWritePointers(), 2, 8000, 6000);
    juce::AudioBuffer<float> differenceThen(difference.getArrayOfWritePointers(), 2, 8000, 6000);
    EXPECT_LT(largestDifference(heldOn, differenceThen, 0), 1.0e-6f);
    juce::AudioBuffer<float> heldOff(switched.getArrayOfWritePointers(), 2, 17000, 7000);
    juce::AudioBuffer<float> outputThen(output.getArrayOfWritePointers(), 2, 17000, 7000);
    EXPECT_EQ(largestDifference(heldOff, outputThen, 0), 0.0f);
}

TEST(Listen, MetersMeasureTheRealOutputAndTheStateIsUntouched)
{
    const auto input = makeTestSignal(TestSignal::whiteNoise, 2, 48000, 48000.0);
    OstrelZorozirAudioProcessor plain, listened;
    prepare({&plain, &listened}, settings[0], 48000.0, 512);
    EnvelopeRecorder plainHistory, listenedHistory;
    plain.outputListener = &plainHistory;
    listened.outputListener = &listenedHistory;
    juce::MemoryBlock before;
    listened.getStateInformation(before);
    listened.listening = true;
    render(plain, input, 512, [](int) {});
    render(listened, input, 512, [](int) {});
    plain.outputListener = nullptr;
    listened.outputListener = nullptr;

    // The loudness and the clip picture's envelope are those of the output, not of what is heard.
    EXPECT_EQ(listened.loudnessMeter.getIntegratedLoudness(), plain.loudnessMeter.getIntegratedLoudness());
    EXPECT_EQ(listenedHistory.envelope, plainHistory.envelope);

    // Not a parameter, and not in the state: the document is the same byte for byte.
    EXPECT_EQ(listened.getParameters().size(), 5);
    juce::MemoryBlock after;
    listened.getStateInformation(after);
    EXPECT_EQ(after, before);
}
