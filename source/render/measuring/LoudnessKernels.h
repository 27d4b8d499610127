#pragma once

#include <vector>

/** The per-sample work of the loudness meter: libebur128's K-weighting filter, and the sums of
    squared filtered samples that its blocks and windows are made of, rounded as libebur128 1.2.6
    rounds them on x86-64.

    The filter is libebur128's one fourth-order section per channel, in double from the float
    samples:

        w[n] = x[n] - a1 w[n-1] - a2 w[n-2] - a3 w[n-3] - a4 w[n-4]
        y[n] = b0 w[n] + b1 w[n-1] + b2 w[n-2] + b3 w[n-3] + b4 w[n-4]

    left to right, never fused, with flush-to-zero on (libebur128 sets it while filtering: a
    result below the smallest normal double becomes 0). The squares y[n] * y[n] and every sum of
    them are formed with the caller's floating-point settings, as libebur128 forms them after
    filtering. The filter and the squares run in one loop with flush-to-zero on; where that could
    change a square or a sum (a square below the smallest normal, or a subnormal sum), the segment
    is run again with the settings switched between filtering and summing.

    Channels go in groups of `lanes` (2 or 4), one vector per group: a channel's values sit at
    index group * lanes + lane of every per-channel array below, and a position of the ring holds
    groups * lanes squares. */
namespace loudness_kernels
{

struct Coefficients
{
    double b[5];
    double a[5]; // a[0] is 1 and unused
};

/** libebur128's ebur128_init_filter for this rate: its expressions in its order. */
Coefficients kWeighting(unsigned long sampleRate);

struct Segment
{
    int lanes = 2, groups = 1;
    int numFrames = 0;
    const float* const* input = nullptr; // [groups * lanes] channels; padding lanes read zeros

    double* filterState = nullptr; // [4][groups * lanes]: w[n-1] to w[n-4]
    double* prefix = nullptr;      // [groups * lanes]: running sums of squares, in order
    double* pieceSum = nullptr;    // [groups * lanes]: running sums of squares, in any order
    double* ring = nullptr;        // [numFrames][groups * lanes]: squares, each replaced by a new one

    /** Running sums that take each square of the ring, in order, before it is replaced. Room for
        a whole number of four doubles: what follows the last window's row is overwritten. */
    double* windowSums = nullptr; // [numWindows][groups * lanes]
    int numWindows = 0;
};

/** What a segment of up to maxFrames frames needs besides its own arrays. */
struct Scratch
{
    Scratch(int maxFrames, int width);

    std::vector<double> filtered; // [maxFrames][width]
    std::vector<double> saved;    // the state before the fused loop
};

/** Adds the ring's squares to the window sums, then filters the segment's frames, adds their
    squares to the prefix and piece sums and writes them into the ring. */
void measure(const Coefficients& coefficients, const Segment& segment, Scratch& scratch);

} // namespace loudness_kernels
