#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BlockRendering.h"
#include "ParameterHelpers.h"
#include "PluginProcessor.h"
#include "TestSignals.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;
using testing_support::renderInBlocks;
using testing_support::setRanged;

namespace
{
constexpr double sampleRate = 48000.0;

float largestStep(const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float largest = 0.0f;
    for (int i = juce::jmax(1, from); i < to; ++i)
        largest = juce::jmax(largest, std::abs(buffer.getSample(0, i) - buffer.getSample(0, i - 1)));
    return largest;
}

/** The tone's level around each sample: the peak over one period centred on it. */
float levelAt(const juce::AudioBuffer<float>& buffer, int sample, int period)
{
    return buffer.getMagnitude(0, sample - period / 2, period);
}
} // namespace

TEST(ProcessorAutomation, AGainStepRampsOverTwentyMillisecondsWithoutAJump)
{
    // A -20 dBFS 1 kHz tone; the gain goes from -9 to +9 dB at a crest of the tone, where a step
    // in the gain would be largest.
    constexpr int period = 48;
    constexpr int stepAt = 100 * period + period / 4;
    constexpr int length = stepAt + 4800;
    auto tone = testing_support::makeSine(1, length, sampleRate, 1000.0, 0.1f);

    auto makeProcessor = [](float gainDb)
    {
        auto processor = std::make_unique<OstrelZorozirAudioProcessor>();
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add(juce::AudioChannelSet::mono());
        mono.outputBuses.add(juce::AudioChannelSet::mono());
        processor->setBusesLayout(mono);
        setRanged(*processor, parameters::gain.id, gainDb);
        processor->prepareToPlay(sampleRate, 256);
        return processor;
    };

    auto moved = makeProcessor(-9.0f);
    juce::AudioBuffer<float> before(tone.getArrayOfWritePointers(), 1, 0, stepAt);
    juce::AudioBuffer<float> after(tone.getArrayOfWritePointers(), 1, stepAt, length - stepAt);
    const auto outputBefore = renderInBlocks(*moved, before, 64);
    setRanged(*moved, parameters::gain.id, 9.0f);
    const auto outputAfter = renderInBlocks(*moved, after, 64);
    juce::AudioBuffer<float> output(1, length);
    output.copyFrom(0, 0, outputBefore, 0, 0, stepAt);
    output.copyFrom(0, stepAt, outputAfter, 0, 0, length - stepAt);

    const auto loud = renderInBlocks(*makeProcessor(9.0f), tone, 64);

    // The level moves from the quiet one to the loud one over about 20 ms after the latency.
    const auto latency = moved->getLatencySamples();
    const auto quietLevel = levelAt(output, stepAt - period, period);
    const auto loudLevel = levelAt(loud, length - period, period);
    EXPECT_NEAR(quietLevel, 0.1f * juce::Decibels::decibelsToGain(-9.0f), 1e-3f);
    EXPECT_NEAR(loudLevel, 0.1f * juce::Decibels::decibelsToGain(9.0f), 2e-3f);
    auto shareOfTheMoveAt = [&](double milliseconds)
    {
        const auto sample = stepAt + latency + (int) (milliseconds * 0.001 * sampleRate);
        return (levelAt(output, sample, period) - quietLevel) / (loudLevel - quietLevel);
    };
    EXPECT_LT(shareOfTheMoveAt(2.0), 0.2f) << "no jump at the change";
    EXPECT_NEAR(shareOfTheMoveAt(10.0), 0.5f, 0.1f) << "halfway after 10 ms";
    EXPECT_GT(shareOfTheMoveAt(18.0), 0.8f);
    EXPECT_NEAR(shareOfTheMoveAt(25.0), 1.0f, 0.01f) << "there after 20 ms";

    // No sample-to-sample step beyond the loud tone's own steepest one and the ramp's slope.
    const auto rampSlope = (loudLevel - quietLevel) / (float) (0.02 * sampleRate);
    EXPECT_LE(largestStep(output, 1, length), largestStep(loud, 1, length) + 2.0f * rampSlope);

    // Once the ramp and the filters' memory have passed, the output is exactly that of the
    // setting held from the start.
    const auto settled = stepAt + latency + (int) (0.02 * sampleRate) + 2 * latency;
    for (int i = settled; i < length; ++i)
        ASSERT_EQ(output.getSample(0, i), loud.getSample(0, i)) << i;
}

TEST(ProcessorAutomation, ADriveMovedFromAnotherThreadStaysWithinWhatEitherSettingGives)
{
    // A quarter-scale tone: drive 0.1 leaves it almost as it is and drive 2 lifts it to about
    // 0.48. A drive paired with the other drive's normaliser would lift it ten times.
    constexpr int blockSize = 16; // many blocks, each reading the drive anew
    const auto tone = testing_support::makeSine(2, 24000, sampleRate, 1000.0, 0.25f);

    auto peakOfSetting = [&](float drive)
    {
        OstrelZorozirAudioProcessor processor;
        setRanged(processor, parameters::positive.id, drive);
        processor.prepareToPlay(sampleRate, 480);
        const auto output = renderInBlocks(processor, tone, 480);
        return output.getMagnitude(4800, tone.getNumSamples() - 4800);
    };
    const auto largestAlone = juce::jmax(peakOfSetting(0.1f), peakOfSetting(2.0f));
    ASSERT_GT(largestAlone, 0.45f);

    OstrelZorozirAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    std::atomic<bool> running{true};
    std::thread knob(
        [&]
        {
            auto& positive = processor.state.getParameter(parameters::positive.id);
            for (int turn = 0; running; ++turn)
                positive.setValue(turn % 2 == 0 ? 1.0f : 0.0f);
        });

    juce::MidiBuffer midi;
    float largest = 0.0f;
    int blocksOver = 0;
    juce::AudioBuffer<float> buffer(tone);
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, blockSize);
        processor.processBlock(block, midi);
        const auto peak = block.getMagnitude(0, blockSize);
        largest = juce::jmax(largest, peak);
        blocksOver += peak > largestAlone * 1.01f ? 1 : 0;
    }
    running = false;
    knob.join();
    EXPECT_EQ(blocksOver, 0) << "largest block peak " << largest << " against " << largestAlone;
}
