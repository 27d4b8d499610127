/*
 * Raises each channel to eight times the host's rate and brings it back through three half-band
 * stages. processSamplesUp leaves the last stage's output in the down path's even and odd buffers,
 * where the caller alters it in place before processSamplesDown. A second down path does the same
 * for a copy taken by keepDryBlock. Stage buffers carry old samples from block to block, so each
 * down path runs once per up call and uses its block size.
 */
#include "PolyphaseOversampler.h"

#include <algorithm>
#include <cstring>

#include <juce_core/juce_core.h>

namespace
{
/** JUCE's designs for the equiripple stages at maximum quality: the first stage, working next
    to the host's rate, has half the transition width; each later stage 10 dB less attenuation. */
HalfBandFilter upStage(int stage)
{
    // Stage 0 gets width 0.05 and -90 dB, stage 1 gets 0.10 and -80 dB, stage 2 gets 0.10 and -70
    // dB.
    return {0.10f * (stage == 0 ? 0.5f : 1.0f), -90.0f + 10.0f * (float) stage, 2.0f};
}

HalfBandFilter downStage(int stage)
{
    return {0.12f * (stage == 0 ? 0.5f : 1.0f), -75.0f + 10.0f * (float) stage, 1.0f};
}

// Rounds up to a multiple of the step: with a step of 8, 13 samples give (13 + 7) / 8 = 2 steps,
// so 16.
int wholeSteps(int numSamples)
{
    constexpr auto step = half_band_kernels::outputsPerStep;
    return (numSamples + step - 1) / step * step;
}
} // namespace

PolyphaseOversampler::PolyphaseOversampler()
    : up{upStage(0), upStage(1), upStage(2)}
    , down{downStage(0), downStage(1), downStage(2)}
{
}

void PolyphaseOversampler::StageInput::allocate(int historyLength, int maximumSamples)
{
    // The history sits in front of the block in one array, so a kernel reads from old into new
    // samples without a special case at the boundary.
    history = historyLength;
    // Kernels read and write whole steps; an up stage writes twice its input's whole steps.
    storage.assign((size_t) (history + wholeSteps(maximumSamples) + 2 * half_band_kernels::outputsPerStep),
                   0.0f);
}

void PolyphaseOversampler::StageInput::keepHistory(int numSamples)
{
    // Moves the newest history samples to the front, once the kernel has read the block. The
    // ranges overlap when the block is shorter than the history: with history 10 and 4 samples,
    // elements 4 to 13 move to 0 to 9, hence memmove.
    std::memmove(storage.data(), storage.data() + numSamples, sizeof(float) * (size_t) history);
}

void PolyphaseOversampler::prepare(int numChannels, int maximumBlock)
{
    maximumBlockSize = std::max(1, maximumBlock);
    currentBlockSize = 0;
    channels.resize((size_t) std::max(1, numChannels));
    for (auto& channel : channels)
    {
        // Stage inputs grow with the rate: 1, 2 and 4 times the block. Allocating also zeroes the
        // histories.
        for (int stage = 0; stage < numStages; ++stage)
            channel.upInput[(size_t) stage].allocate(up[(size_t) stage].getHistoryLength(),
                                                     maximumBlockSize << stage);
        allocate(channel.down);
        allocate(channel.dry);
    }
}

void PolyphaseOversampler::allocate(DownPath& path)
{
    for (int stage = 0; stage < numStages; ++stage)
    {
        const auto samples = maximumBlockSize << stage;
        path.even[(size_t) stage].allocate(down[(size_t) stage].getHistoryLength(), samples);
        path.odd[(size_t) stage].allocate(down[(size_t) stage].getCentreDelayDown(), samples);
    }
}

void PolyphaseOversampler::reset()
{
    for (auto& channel : channels)
        for (auto* inputs :
             {&channel.upInput, &channel.down.even, &channel.down.odd, &channel.dry.even, &channel.dry.odd})
            for (auto& input : *inputs)
                std::fill(input.storage.begin(), input.storage.end(), 0.0f);
}

float PolyphaseOversampler::getLatencyInSamples() const
{
    // As juce::dsp::Oversampling adds it up: each stage's two filters delay by half their
    // orders, at that stage's rate.
    float latency = 0.0f;
    // Stage 0's filters run at twice the host's rate, stage 2's at eight times. Orders adding up
    // to 80 in stage 1 would give 80 * 0.5 / 4 = 10 host samples.
    for (int stage = 0; stage < numStages; ++stage)
        latency += (float) (up[(size_t) stage].getOrder() + down[(size_t) stage].getOrder()) * 0.5f /
                   (float) (2 << stage);
    return latency;
}

void PolyphaseOversampler::processSamplesUp(const float* const* input, int numChannels, int numSamples)
{
    jassert(numChannels <= getNumChannels() && numSamples <= maximumBlockSize);
    currentBlockSize = numSamples;
    const auto tapsUp = [this](int stage) { return up[(size_t) stage].tapsUp(); };

    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[(size_t) c];
        auto& first = channel.upInput[0];
        std::memcpy(first.block(), input[c], sizeof(float) * (size_t) numSamples);

        for (int stage = 0; stage + 1 < numStages; ++stage)
        {
            auto& stageInput = channel.upInput[(size_t) stage];
            const auto count = numSamples << stage;
            half_band_kernels::upsampleInterleaved(stageInput.block(), count, tapsUp(stage),
                                                   channel.upInput[(size_t) stage + 1].block());
            stageInput.keepHistory(count);
        }

        constexpr auto last = numStages - 1;
        auto& lastInput = channel.upInput[last];
        const auto count = numSamples << last;
        // The last stage writes straight into the down path's input, even and odd samples apart.
        // 512 host samples give 2048 per half.
        half_band_kernels::upsampleSplit(lastInput.block(), count, tapsUp(last),
                                         channel.down.even[last].block(), channel.down.odd[last].block());
        lastInput.keepHistory(count);
    }
}

PolyphaseOversampler::OversampledChannel PolyphaseOversampler::getOversampledChannel(int channel)
{
    constexpr auto last = numStages - 1;
    auto& state = channels[(size_t) channel];
    return {state.down.even[last].block(), state.down.odd[last].block(), currentBlockSize << last};
}

// destination needs room for eight floats per host sample of the current block.
void PolyphaseOversampler::copyOversampled(int channel, float* destination) const
{
    constexpr auto last = numStages - 1;
    const auto& state = channels[(size_t) channel];
    const auto* even = state.down.even[last].block();
    const auto* odd = state.down.odd[last].block();
    for (int i = 0; i < currentBlockSize << last; ++i)
    {
        destination[2 * i] = even[i];
        destination[2 * i + 1] = odd[i];
    }
}

void PolyphaseOversampler::processSamplesDown(float* const* output, int numChannels)
{
    jassert(numChannels <= getNumChannels());
    for (int c = 0; c < numChannels; ++c)
        processDown(channels[(size_t) c].down, output[c]);
}

// Copies only the current block; the dry path's history is moved on by processDryDown, so it is
// out of date after blocks that skipped it.
void PolyphaseOversampler::keepDryBlock(int numChannels)
{
    jassert(numChannels <= getNumChannels());
    constexpr auto last = numStages - 1;
    const auto count = sizeof(float) * (size_t) (currentBlockSize << last);
    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[(size_t) c];
        std::memcpy(channel.dry.even[last].block(), channel.down.even[last].block(), count);
        std::memcpy(channel.dry.odd[last].block(), channel.down.odd[last].block(), count);
    }
}

void PolyphaseOversampler::processDryDown(float* const* output, int numChannels)
{
    jassert(numChannels <= getNumChannels());
    for (int c = 0; c < numChannels; ++c)
        processDown(channels[(size_t) c].dry, output[c]);
}

int PolyphaseOversampler::getDryPathSettlingSamples() const
{
    // Each stage's history, in samples at the host's rate, rounded up.
    int samples = 0;
    // A history of 25 samples in stage 2 counts as (25 + 3) >> 2 = 7 host samples, since 6.25 must
    // not be cut short.
    for (int stage = 0; stage < numStages; ++stage)
        samples += (down[(size_t) stage].getHistoryLength() + (1 << stage) - 1) >> stage;
    return samples + 1;
}

void PolyphaseOversampler::processDown(DownPath& path, float* output)
{
    const auto numSamples = currentBlockSize;
    const auto tapsDown = [this](int stage) { return down[(size_t) stage].tapsDown(); };

    // Runs from the highest rate down, each stage writing the even and odd input of the one below.
    // A block of 512 goes from halves of 2048 to 1024 to 512, and stage 0 then joins them into 512
    // output samples.
    for (int stage = numStages - 1; stage > 0; --stage)
    {
        auto& even = path.even[(size_t) stage];
        auto& odd = path.odd[(size_t) stage];
        const auto count = numSamples << stage;
        half_band_kernels::downsampleSplit(even.block(), odd.block(), count, tapsDown(stage),
                                           path.even[(size_t) stage - 1].block(),
                                           path.odd[(size_t) stage - 1].block());
        even.keepHistory(count);
        odd.keepHistory(count);
    }

    auto& even = path.even[0];
    auto& odd = path.odd[0];
    half_band_kernels::downsampleTo(even.block(), odd.block(), numSamples, tapsDown(0), output);
    even.keepHistory(numSamples);
    odd.keepHistory(numSamples);
}
