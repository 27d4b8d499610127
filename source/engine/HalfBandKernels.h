#pragma once

#include "KernelSets.h"

/** The inner loops of a half-band FIR in polyphase form, vectorised across output samples.

    A half-band filter of order 4m + 2 has non-zero taps only at the even positions and at the
    centre (2m + 1), and it is symmetric, so one output is m + 1 folded pairs plus the centre:

        y[i] = sum over j = 0..m of pairs[j] (x[i - (2m + 1) + j] + x[i - j]) + centre u[i - centreDelay]

    Each output accumulates its pairs in the order j = 0, 1, ..., m and adds the centre term last,
    exactly as juce::dsp::Oversampling's scalar loop does, so every lane rounds as it does.

    Every kernel works on whole steps of `outputsPerStep` outputs: it reads its inputs up to the
    next whole step past `count` (and the history before the first) and, except `downsampleTo`,
    writes whole steps too. Buffers are sized for that; outputs past `count` are discarded.

    Both kernel sets (four lanes and eight) give the same outputs to the bit. */
namespace half_band_kernels
{

inline constexpr int outputsPerStep = 32;

struct Taps
{
    const float* pairs; // pairs[j] multiplies x[i - (2m + 1) + j] + x[i - j]
    int numPairs;       // m + 1
    float centre;
    int centreDelay; // in input samples of the centre's own phase
};

/** Up: even[i] = the folded pairs of input, odd[i] = centre * input[i - centreDelay], written
    interleaved (output[2i], output[2i + 1]). `input` has 2m + 1 samples of history before it. */
void upsampleInterleaved(const float* input, int count, const Taps& taps, float* output,
                         kernel_sets::KernelSet set = kernel_sets::automatic());

/** Up, with the even and odd outputs written to separate buffers. */
void upsampleSplit(const float* input, int count, const Taps& taps, float* evenOutput, float* oddOutput,
                   kernel_sets::KernelSet set = kernel_sets::automatic());

/** Down: y[i] = the folded pairs of `even` + centre * odd[i - centreDelay], where even and odd are
    the two phases of the faster stream; y is written split into its own even and odd phases
    (evenOutput[i / 2] = y[i] for even i), ready for the next stage down. */
void downsampleSplit(const float* even, const float* odd, int count, const Taps& taps, float* evenOutput,
                     float* oddOutput, kernel_sets::KernelSet set = kernel_sets::automatic());

/** Down, writing exactly `count` outputs in order. */
void downsampleTo(const float* even, const float* odd, int count, const Taps& taps, float* output,
                  kernel_sets::KernelSet set = kernel_sets::automatic());

} // namespace half_band_kernels
