#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "SecondOrderIIRFilter.h"

/** Integrated loudness after ITU-R BS.1770 / EBU R 128, in LUFS.

    Samples are K-weighted, squared and summed into bins of 1/rate seconds; every 100 ms the
    latest 400 ms are gated (absolute gate -70 LUFS, relative gate 10 LU below the gated mean)
    and the integrated value is read from a histogram of block loudness in 0.1 LU steps, so a
    steady signal reads its block loudness rounded to 0.1 LU. Measurement runs from the last
    prepareToPlay or reset. processBlock runs on the audio thread and never allocates;
    getIntegratedLoudness may be read from any thread. */
class Ebu128LoudnessMeter
{
public:
    Ebu128LoudnessMeter();

    /** Sizes everything for the rate and channel count and starts a new measurement.
        expectedRequestRate is the wanted number of bins per second (rounded up to a multiple of
        10 that divides the sample rate). May allocate. */
    void prepareToPlay(double sampleRate, int numberOfInputChannels, int estimatedSamplesPerBlock,
                       int expectedRequestRate);

    /** Weighs each channel by its place in the layout (left, right and centre 1, surrounds 1.41,
        the LFE not at all); prepareToPlay starts from the usual layout for the channel count.
        Call after prepareToPlay, not concurrently with processBlock. */
    void setChannelLayout(const juce::AudioChannelSet& layout);

    /** Measures one block; the buffer is not changed. */
    void processBlock(const juce::AudioBuffer<float>& buffer);

    /** LUFS; -300 until the first block passes the gates. */
    float getIntegratedLoudness() const { return integratedLoudness.load(std::memory_order_relaxed); }

    /** Starts a new measurement. Must not run concurrently with processBlock. */
    void reset();

    int getBinsPerSecond() const { return numberOfBins / 3; }
    int getSamplesPerBin() const { return samplesPerBin; }
    int getBinsIn400ms() const { return binsIn400ms; }
    int getBinsIn100ms() const { return binsIn100ms; }

    static constexpr float noValue = -300.0f;

private:
    void accumulate(const float* const* channels, int numChannels, int start, int count);
    void completeBin(int numChannels);
    void gate(int numChannels);
    double blockLoudnessToMeanSquare(int key) const;

    SecondOrderIIRFilter preFilter, rlbFilter;

    int numberOfBins = 0;
    int samplesPerBin = 0;
    int binsIn400ms = 0;
    int samplesIn400ms = 0;
    int binsIn100ms = 0;
    int binsSinceLastGate = 1;
    std::vector<std::vector<double>> bins; // per channel: ring of sums of squares
    int currentBin = 0;
    int samplesInCurrentBin = 0;
    std::vector<double> meanSquare400ms;
    std::vector<double> channelWeights;

    int gatedBlockCount = 0;
    double gatedBlockSum = 0.0;
    double relativeThreshold = -70.0;

    // Histogram of block loudness in tenths of LU, from -100 LUFS (key -1000) up. A fixed array
    // instead of a map, so that the audio thread never allocates; blocks louder than the top key
    // (+100 LUFS, far beyond any signal within full scale) are counted in the top key.
    static constexpr int lowestKey = -1000;
    static constexpr int highestKey = 1000;
    std::array<int, highestKey - lowestKey + 1> histogram{};
    int largestKey = lowestKey - 1; // below lowestKey while the histogram is empty

    std::atomic<float> integratedLoudness{noValue};
};
