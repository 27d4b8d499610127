#include "Ebu128LoudnessMeter.h"

#include <cmath>

namespace
{
// K-weighting stage 1, a high shelf, as tabled in ITU-R BS.1770 for 48 kHz, and the analog
// prototype that gives these coefficients back at 48 kHz.
const SecondOrderIIRFilter::Coefficients preFilter48k{1.53512485958697, -2.69169618940638, 1.19839281085285,
                                                      -1.69065929318241, 0.73248077421585};
const SecondOrderIIRFilter::Prototype preFilterPrototype{
    0.7071752369554193, 1.5848647011308554, 1.2587209302325613, 1.000000000000008, 0.11008497038849221};

// K-weighting stage 2, the RLB high pass.
const SecondOrderIIRFilter::Coefficients rlbFilter48k{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
const SecondOrderIIRFilter::Prototype rlbFilterPrototype{0.5003270373250421, 1.0049948987146884, 0.0, 0.0,
                                                         0.0024959607321996717};

/** BS.1770's weight of a channel by where it plays: the low-frequency effects channel is left
    out, surrounds beside and just behind the listener weigh 1.41, the others 1. */
double weightForChannel(juce::AudioChannelSet::ChannelType type)
{
    using Set = juce::AudioChannelSet;
    switch (type)
    {
        case Set::LFE:
        case Set::LFE2:
            return 0.0;
        case Set::leftSurround:
        case Set::rightSurround:
        case Set::leftSurroundSide:
        case Set::rightSurroundSide:
            return 1.41;
        default:
            return 1.0;
    }
}
} // namespace

Ebu128LoudnessMeter::Ebu128LoudnessMeter()
    : preFilter(preFilter48k, preFilterPrototype)
    , rlbFilter(rlbFilter48k, rlbFilterPrototype)
{
    prepareToPlay(44100.0, 2, 512, 20);
}

void Ebu128LoudnessMeter::prepareToPlay(double sampleRate, int numberOfInputChannels, int,
                                        int expectedRequestRate)
{
    numberOfInputChannels = juce::jmax(0, numberOfInputChannels);
    preFilter.prepareToPlay(sampleRate, numberOfInputChannels);
    rlbFilter.prepareToPlay(sampleRate, numberOfInputChannels);

    // Bins per second: a multiple of 10 that divides the (truncated) sample rate.
    auto rate = ((expectedRequestRate - 1) / 10 + 1) * 10;
    rate = juce::jmax(10, rate);
    const auto truncatedRate = (int) sampleRate;
    while (truncatedRate % rate != 0)
    {
        rate += 10;
        if (rate > sampleRate / 2.0)
        {
            rate = 10;
            break;
        }
    }

    numberOfBins = 3 * rate;
    samplesPerBin = juce::jmax(1, (int) (sampleRate / rate));
    binsIn100ms = juce::jmax(1, (int) (0.1 * rate));
    binsIn400ms = juce::jmax(1, (int) (0.4 * rate));
    samplesIn400ms = binsIn400ms * samplesPerBin;

    currentBin = 0;
    samplesInCurrentBin = 0;
    binsSinceLastGate = 1;

    bins.assign((size_t) numberOfInputChannels, std::vector<double>((size_t) numberOfBins, 0.0));
    meanSquare400ms.assign((size_t) numberOfInputChannels, 0.0);
    channelWeights.resize((size_t) numberOfInputChannels);
    setChannelLayout(juce::AudioChannelSet::canonicalChannelSet(numberOfInputChannels));

    reset();
}

void Ebu128LoudnessMeter::setChannelLayout(const juce::AudioChannelSet& layout)
{
    // Channels without a known place count as the usual layout for their number.
    const auto& named =
        layout.isDiscreteLayout() ? juce::AudioChannelSet::canonicalChannelSet(layout.size()) : layout;
    for (size_t c = 0; c < channelWeights.size(); ++c)
        channelWeights[c] = (int) c < named.size() ? weightForChannel(named.getTypeOfChannel((int) c)) : 1.0;
}

void Ebu128LoudnessMeter::reset()
{
    for (auto& channelBins : bins)
        std::fill(channelBins.begin(), channelBins.end(), 0.0);
    std::fill(meanSquare400ms.begin(), meanSquare400ms.end(), 0.0);
    binsSinceLastGate = 1;
    gatedBlockCount = 0;
    gatedBlockSum = 0.0;
    relativeThreshold = -70.0;
    histogram.fill(0);
    largestKey = lowestKey - 1;
    integratedLoudness.store(noValue, std::memory_order_relaxed);
}

void Ebu128LoudnessMeter::processBlock(const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels =
        juce::jmin(buffer.getNumChannels(), preFilter.getNumChannels(), (int) bins.size());
    const auto numSamples = buffer.getNumSamples();
    const auto* const* channels = buffer.getArrayOfReadPointers();

    for (int pos = 0; pos < numSamples;)
    {
        const auto missing = samplesPerBin - samplesInCurrentBin;
        const auto count = juce::jmin(numSamples - pos, missing);
        accumulate(channels, numChannels, pos, count);
        samplesInCurrentBin += count;
        pos += count;

        if (count < missing)
            break;

        completeBin(numChannels);
        samplesInCurrentBin = 0;
    }
}

void Ebu128LoudnessMeter::accumulate(const float* const* channels, int numChannels, int start, int count)
{
    // K-weighting, squaring (in single precision, as the weighted samples are floats) and
    // summing (in double precision) in one pass, with no copy of the block.
    const auto weightAndSquare = [this](int channel, float x)
    {
        x = std::isfinite(x) ? x : 0.0f;
        const auto weighted = rlbFilter.processSample(channel, preFilter.processSample(channel, x));
        return weighted * weighted;
    };

    int channel = 0;
    // Two channels at a time: their filters are independent chains, so the CPU can overlap them.
    for (; channel + 1 < numChannels; channel += 2)
    {
        const auto* a = channels[channel] + start;
        const auto* b = channels[channel + 1] + start;
        double sumA = 0.0, sumB = 0.0;
        for (int i = 0; i < count; ++i)
        {
            sumA += (double) weightAndSquare(channel, a[i]);
            sumB += (double) weightAndSquare(channel + 1, b[i]);
        }
        bins[(size_t) channel][(size_t) currentBin] += sumA;
        bins[(size_t) channel + 1][(size_t) currentBin] += sumB;
    }

    for (; channel < numChannels; ++channel)
    {
        const auto* a = channels[channel] + start;
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += (double) weightAndSquare(channel, a[i]);
        bins[(size_t) channel][(size_t) currentBin] += sum;
    }
}

void Ebu128LoudnessMeter::completeBin(int numChannels)
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto& ring = bins[(size_t) c];
        double sum = 0.0;
        for (int j = 0; j < binsIn400ms; ++j)
            sum += ring[(size_t) (((currentBin - j) % numberOfBins + numberOfBins) % numberOfBins)];
        meanSquare400ms[(size_t) c] = sum / samplesIn400ms;
    }

    if (binsSinceLastGate == binsIn100ms)
    {
        binsSinceLastGate = 1;
        gate(numChannels);
    }
    else
    {
        ++binsSinceLastGate;
    }

    currentBin = (currentBin + 1) % numberOfBins;
    for (int c = 0; c < numChannels; ++c)
        bins[(size_t) c][(size_t) currentBin] = 0.0;
}

double Ebu128LoudnessMeter::blockLoudnessToMeanSquare(int key) const
{
    // A key stands for the mean square of a block exactly on its 0.1 LU grid point.
    return std::pow(10.0, key * 0.01 + 0.0691);
}

void Ebu128LoudnessMeter::gate(int numChannels)
{
    double weightedSum = 0.0;
    for (int c = 0; c < numChannels; ++c)
        weightedSum += meanSquare400ms[(size_t) c] * channelWeights[(size_t) c];

    const auto blockLoudness = 10.0 * std::log10(weightedSum) - 0.691;

    if (blockLoudness > -70.0)
    {
        ++gatedBlockCount;
        gatedBlockSum += weightedSum;
        relativeThreshold = 10.0 * std::log10(gatedBlockSum / gatedBlockCount) - 10.691;
    }

    if (blockLoudness > -100.0)
    {
        const auto scaled = blockLoudness * 10.0;
        auto key = (int) (scaled > 0.0 ? scaled + 0.5 : scaled - 0.5);
        key = juce::jlimit(lowestKey, highestKey, key);
        ++histogram[(size_t) (key - lowestKey)];
        largestKey = juce::jmax(largestKey, key);
    }

    if (largestKey >= lowestKey && relativeThreshold < largestKey * 0.1)
    {
        auto firstKey = juce::jmax(lowestKey, (int) (relativeThreshold * 10.0));
        while (histogram[(size_t) (firstKey - lowestKey)] == 0)
            ++firstKey;

        double weightedCount = 0.0;
        double count = 0.0;
        for (int key = firstKey; key <= largestKey; ++key)
        {
            const auto blocks = histogram[(size_t) (key - lowestKey)];
            if (blocks == 0)
                continue;
            weightedCount += blocks * blockLoudnessToMeanSquare(key);
            count += blocks;
        }

        const auto integrated =
            count >= 1.0 ? (float) (10.0 * std::log10(weightedCount / count) - 0.691) : noValue;
        integratedLoudness.store(integrated, std::memory_order_relaxed);
    }
}
