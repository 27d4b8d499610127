#include "LoudnessHistogram.h"

#include <cmath>
#include <cstddef>

// Compiled with -ffp-contract=off, as every expression here must round as libebur128's does.
namespace
{
/** libebur128's tables, filled by ebur128_init with these expressions. */
struct Tables
{
    Tables()
    {
        boundaries[0] = std::pow(10.0, (-70.0 + 0.691) / 10.0);
        for (int i = 0; i < LoudnessHistogram::numBins; ++i)
            energies[(size_t) i] = std::pow(10.0, ((double) i / 10.0 - 69.95 + 0.691) / 10.0);
        for (int i = 1; i <= LoudnessHistogram::numBins; ++i)
            boundaries[(size_t) i] = std::pow(10.0, ((double) i / 10.0 - 70.0 + 0.691) / 10.0);
    }

    double energies[LoudnessHistogram::numBins];       // of each bin's middle
    double boundaries[LoudnessHistogram::numBins + 1]; // each bin's lowest energy
    const double relativeGateFactor = std::pow(10.0, -10.0 / 10.0);
    const double minusTwentyDecibels = std::pow(10.0, -20.0 / 10.0);
};

const Tables& tables()
{
    static const Tables shared;
    return shared;
}

/** The first bin at or above a gate, as libebur128 finds it for both of its relative gates. */
size_t firstBinAbove(double gate)
{
    const auto& t = tables();
    if (gate < t.boundaries[0])
        return 0;
    auto bin = (size_t) LoudnessHistogram::binOf(gate);
    if (gate > t.energies[bin])
        ++bin;
    return bin;
}
} // namespace

double LoudnessHistogram::absoluteGate()
{
    return tables().boundaries[0];
}

int LoudnessHistogram::binOf(double energy)
{
    const auto& boundaries = tables().boundaries;
    size_t lowest = 0, highest = numBins;
    do
    {
        const auto middle = (lowest + highest) / 2;
        if (energy >= boundaries[middle])
            lowest = middle;
        else
            highest = middle;
    } while (highest - lowest != 1);
    return (int) lowest;
}

double LoudnessHistogram::loudnessOf(double energy)
{
    return 10 * (std::log(energy) / std::log(10.0)) - 0.691;
}

double LoudnessHistogram::gatedLoudness() const
{
    const auto& t = tables();
    double relativeGate = 0.0;
    size_t counted = 0;
    for (size_t i = 0; i < numBins; ++i)
    {
        relativeGate += (double) counts[i] * t.energies[i];
        counted += counts[i];
    }
    if (counted == 0)
        return -HUGE_VAL;
    relativeGate /= (double) counted;
    relativeGate *= t.relativeGateFactor;

    double gated = 0.0;
    counted = 0;
    for (auto i = firstBinAbove(relativeGate); i < numBins; ++i)
    {
        gated += (double) counts[i] * t.energies[i];
        counted += counts[i];
    }
    if (counted == 0)
        return -HUGE_VAL;
    gated /= (double) counted;
    return loudnessOf(gated);
}

double LoudnessHistogram::loudnessRange() const
{
    const auto& t = tables();
    size_t counted = 0;
    double power = 0.0;
    for (size_t i = 0; i < numBins; ++i)
    {
        counted += counts[i];
        power += (double) counts[i] * t.energies[i];
    }
    if (counted == 0)
        return 0.0;
    power /= (double) counted;

    const auto first = firstBinAbove(t.minusTwentyDecibels * power);
    counted = 0;
    for (auto i = first; i < numBins; ++i)
        counted += counts[i];
    if (counted == 0)
        return 0.0;

    const auto lowPercentile = (size_t) ((double) (counted - 1) * 0.1 + 0.5);
    const auto highPercentile = (size_t) ((double) (counted - 1) * 0.95 + 0.5);
    size_t below = 0, bin = first;
    while (below <= lowPercentile)
        below += counts[bin++];
    const auto lowEnergy = t.energies[bin - 1];
    while (below <= highPercentile)
        below += counts[bin++];
    const auto highEnergy = t.energies[bin - 1];
    return loudnessOf(highEnergy) - loudnessOf(lowEnergy);
}
