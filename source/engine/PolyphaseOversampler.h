#pragma once

#include <array>
#include <vector>

#include "HalfBandFilter.h"

/** Eight-times oversampling in three 2x half-band stages that reproduces
    juce::dsp::Oversampling<float>(channels, 3, filterHalfBandFIREquiripple, true, false): the same
    filters (designed by JUCE at construction), the same gain, the same fractional latency, and
    per-sample results that round as JUCE's do.

    The filters run in polyphase form, vectorised across output samples. Each stage keeps its
    input in a buffer with the filter's history in front of the block; the history is moved
    once per block, never per sample. Between processSamplesUp and processSamplesDown the
    oversampled signal of a channel lies in two halves: the even-numbered samples of the
    eight-times stream and the odd-numbered ones. A per-sample curve can work on each half as it
    is, and the last stage down reads them in that form. */
class PolyphaseOversampler
{
public:
    static constexpr int numStages = 3;
    static constexpr int factor = 1 << numStages;

    PolyphaseOversampler();

    /** Allocates for up to maximumBlockSize samples per channel and clears the filters. Message
        thread, while no block is processed. */
    void prepare(int numChannels, int maximumBlockSize);
    void reset();

    int getNumChannels() const { return (int) channels.size(); }
    int getMaximumBlockSize() const { return maximumBlockSize; }
    /** The delay from input to output, in samples at the host's rate (64.25). */
    float getLatencyInSamples() const;

    /** Raises numSamples (at most the prepared maximum) of numChannels channels. */
    void processSamplesUp(const float* const* input, int numChannels, int numSamples);

    /** One channel's oversampled block, 4 numSamples samples in each half. */
    struct OversampledChannel
    {
        float* even; // samples 0, 2, 4, ... of the eight-times stream
        float* odd;  // samples 1, 3, 5, ...
        int numSamples;
    };
    OversampledChannel getOversampledChannel(int channel);

    /** The oversampled block in order, 8 numSamples samples, for inspection. */
    void copyOversampled(int channel, float* destination) const;

    /** Brings the oversampled block of the last processSamplesUp back to the host's rate. */
    void processSamplesDown(float* const* output, int numChannels);

    /** A second way down through the same filters, for the input as it was raised: what the
        output would be without any curve. Copies the oversampled block as it is now; call it after
        processSamplesUp and before the block is changed. The dry path's filters hold their own
        history, which is the input's only while the path runs on every block. */
    void keepDryBlock(int numChannels);
    /** Brings the block kept by keepDryBlock down to the host's rate. */
    void processDryDown(float* const* output, int numChannels);
    /** Host-rate samples after which a dry path that was not running holds only the input's
        history again. */
    int getDryPathSettlingSamples() const;

private:
    /** A stage's input: history samples, then room for a block and the kernels' whole steps. */
    struct StageInput
    {
        std::vector<float> storage;
        int history = 0;

        void allocate(int historyLength, int maximumSamples);
        float* block() { return storage.data() + history; }
        const float* block() const { return storage.data() + history; }
        /** After a block of numSamples: its last samples become the next block's history. */
        void keepHistory(int numSamples);
    };

    /** The two phases of each stage down's input; the last stage's are the oversampled block. */
    struct DownPath
    {
        std::array<StageInput, numStages> even, odd;
    };

    struct Channel
    {
        std::array<StageInput, numStages> upInput;
        DownPath down, dry;
    };

    void allocate(DownPath& path);
    void processDown(DownPath& path, float* output);

    std::array<HalfBandFilter, numStages> up, down;
    std::vector<Channel> channels;
    int maximumBlockSize = 0;
    int currentBlockSize = 0;
};
