#pragma once

#include <array>
#include <cstddef>

/** Block energies counted in libebur128's 1000 bins of 0.1 LU from -70 LUFS up
    (EBUR128_MODE_HISTOGRAM), and the figures libebur128 1.2.6 reads from them: every table,
    comparison and sum is libebur128's, in its order, so that the figures have its bits.

    Energies are mean squares of K-weighted samples, summed over channels with their weights;
    a block below the absolute gate (-70 LUFS) is not counted. */
class LoudnessHistogram
{
public:
    static constexpr int numBins = 1000;

    /** The lowest energy counted: the absolute gate. */
    static double absoluteGate();

    /** libebur128's find_histogram_index: the bin of an energy at or above the absolute gate. */
    static int binOf(double energy);

    /** libebur128's ebur128_energy_to_loudness, in LUFS. */
    static double loudnessOf(double energy);

    void add(int bin) { ++counts[(std::size_t) bin]; }

    /** Counts another programme's blocks too: the figures are then those of both programmes
        gated together, as ebur128_loudness_global_multiple gives them. */
    void addAll(const LoudnessHistogram& other)
    {
        for (std::size_t bin = 0; bin < counts.size(); ++bin)
            counts[bin] += other.counts[bin];
    }

    /** ebur128_loudness_global: the mean over the blocks above the relative gate (10 LU below the
        mean of all counted blocks), in LUFS; minus infinity when no block counts. */
    double gatedLoudness() const;

    /** ebur128_loudness_range over these blocks, in LU; 0 when none counts. */
    double loudnessRange() const;

private:
    std::array<unsigned long, numBins> counts{};
};
