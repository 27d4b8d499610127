/*
 * Runs PolyphaseOversampler beside JUCE's eightfold oversampler and requires the same samples from
 * both, within a small tolerance. compareWithJuce cuts a signal into blocks, takes each through
 * both up paths, compares the oversampled samples, brings both back down in place and compares the
 * results at the end. The tests vary signal, rate, channel count and block split, and the last one
 * checks latency and reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "PolyphaseOversampler.h"
#include "TestSignals.h"

using testing_support::TestSignal;

namespace
{
using JuceOversampler = juce::dsp::Oversampling<float>;

std::unique_ptr<JuceOversampler> makeReference(int channels, int maximumBlockSize)
{
    // Three doubling stages give a factor of 8. The last flag turns off JUCE's rounding to an
    // integer latency, which leaves the 64.25 samples the latency test expects.
    auto reference = std::make_unique<JuceOversampler>(
        (size_t) channels, 3, JuceOversampler::filterHalfBandFIREquiripple, true, false);
    reference->initProcessing((size_t) maximumBlockSize);
    return reference;
}

struct Differences
{
    float up = 0.0f, upAndDown = 0.0f;
    // Peak of JUCE's oversampled output, kept so a test can show that the two did not merely agree
    // on silence.
    float largestOutput = 0.0f;
};

/** Runs the signal through ours and JUCE's in the same blocks and returns the largest differences
    of the oversampled samples and of the samples brought back down. */
Differences compareWithJuce(const juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes,
                            int maximumBlockSize)
{
    const auto channels = signal.getNumChannels();
    PolyphaseOversampler ours;
    ours.prepare(channels, maximumBlockSize);
    auto reference = makeReference(channels, maximumBlockSize);

    juce::AudioBuffer<float> oursOut(signal), referenceOut(signal);
    std::vector<float> oversampled((size_t) maximumBlockSize * PolyphaseOversampler::factor);
    Differences differences;

    int start = 0;
    for (size_t b = 0; start < signal.getNumSamples(); ++b)
    {
        // The sizes are used in rotation. The list needs at least one entry above 0, or the loop
        // would not advance, and none above maximumBlockSize, for which both oversamplers and the
        // scratch vector are sized.
        const auto n = juce::jmin(blockSizes[b % blockSizes.size()], signal.getNumSamples() - start);
        // These blocks are views into the output copies, so bringing the samples down overwrites
        // the input in place.
        juce::AudioBuffer<float> oursBlock(oursOut.getArrayOfWritePointers(), channels, start, n);
        juce::AudioBuffer<float> referenceBlock(referenceOut.getArrayOfWritePointers(), channels, start, n);

        ours.processSamplesUp(oursBlock.getArrayOfReadPointers(), channels, n);
        juce::dsp::AudioBlock<float> block(referenceBlock);
        const auto referenceUp = reference->processSamplesUp(block);
        for (int c = 0; c < channels; ++c)
        {
            ours.copyOversampled(c, oversampled.data());
            for (int i = 0; i < n * PolyphaseOversampler::factor; ++i)
            {
                const auto expected = referenceUp.getSample(c, i);
                differences.up = juce::jmax(differences.up, std::abs(oversampled[(size_t) i] - expected));
                differences.largestOutput = juce::jmax(differences.largestOutput, std::abs(expected));
            }
        }

        // No length is passed here, so the call relies on the processSamplesUp before it and the
        // two must stay paired.
        ours.processSamplesDown(oursBlock.getArrayOfWritePointers(), channels);
        reference->processSamplesDown(block);
        start += n;
    }

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            differences.upAndDown = juce::jmax(
                differences.upAndDown, std::abs(oursOut.getSample(c, i) - referenceOut.getSample(c, i)));
    return differences;
}

std::vector<int> randomBlockSizes(int maximum, int seed)
{
    juce::Random random(seed);
    // The fixed sizes cover a single sample, a full block and an empty one. The random ones lie
    // between 1 and maximum, as nextInt stops one below its bound. Because of the 33, maximum must
    // be at least that.
    std::vector<int> sizes{1, maximum, 0, 7, 33};
    for (int i = 0; i < 40; ++i)
        sizes.push_back(1 + random.nextInt(maximum));
    return sizes;
}
} // namespace

TEST(PolyphaseOversampler, MatchesJucesOversamplerSampleForSample)
{
    constexpr int maximumBlockSize = 512;
    for (auto rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (auto channels : {1, 2})
            for (auto kind : {TestSignal::whiteNoise, TestSignal::squareWave, TestSignal::sineSweep})
            {
                const auto signal = testing_support::makeTestSignal(kind, channels, 8192, rate);
                // The seed depends on rate and channel count alone, so a failure repeats with the
                // same blocks.
                const auto blockSizes = randomBlockSizes(maximumBlockSize, (int) rate + channels);
                const auto differences = compareWithJuce(signal, blockSizes, maximumBlockSize);
                const auto where = testing_support::nameOf(kind) + std::string(" at ") +
                                   std::to_string(rate) + " Hz, " + std::to_string(channels) + " channel(s)";
                EXPECT_LE(differences.up, 1.0e-6f) << where;
                EXPECT_LE(differences.upAndDown, 1.0e-6f) << where;
                EXPECT_GT(differences.largestOutput, 0.5f) << where << ": the comparison saw a real signal";
            }
}

TEST(PolyphaseOversampler, BlockSizesFromOneToTheMaximumGiveTheSameStream)
{
    // The filters' history crosses every block boundary: any split of the signal into blocks,
    // down to single samples, gives the output of one long block.
    const auto signal = testing_support::makeTestSignal(TestSignal::whiteNoise, 2, 3000, 48000.0, 5);
    const auto inOneBlock = compareWithJuce(signal, {3000}, 3000);
    const auto inSingleSamples = compareWithJuce(signal, {1}, 3000);
    EXPECT_LE(inOneBlock.upAndDown, 1.0e-6f);
    EXPECT_LE(inSingleSamples.upAndDown, 1.0e-6f);
}

TEST(PolyphaseOversampler, LatencyAndResetAsJuces)
{
    PolyphaseOversampler ours;
    ours.prepare(2, 256);
    const auto reference = makeReference(2, 256);
    EXPECT_EQ(ours.getLatencyInSamples(), reference->getLatencyInSamples());
    EXPECT_EQ(ours.getLatencyInSamples(), 64.25f);

    // An impulse, then reset: the next block starts from silence again.
    auto impulse = testing_support::makeTestSignal(TestSignal::squareWave, 2, 256, 48000.0);
    // One trip up and down fills the filters' history, which the reset then has to clear.
    ours.processSamplesUp(impulse.getArrayOfReadPointers(), 2, 256);
    ours.processSamplesDown(impulse.getArrayOfWritePointers(), 2);
    ours.reset();
    juce::AudioBuffer<float> silence(2, 256);
    silence.clear();
    ours.processSamplesUp(silence.getArrayOfReadPointers(), 2, 256);
    ours.processSamplesDown(silence.getArrayOfWritePointers(), 2);
    // Exact zero is required: history left over from the square wave would come out within this
    // block, as the latency of about 64 samples is well inside 256.
    EXPECT_EQ(silence.getMagnitude(0, 256), 0.0f);
}
