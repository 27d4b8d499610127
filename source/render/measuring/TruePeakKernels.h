#pragma once

/** The inner loop of a polyphase interpolator that keeps only its largest output, vectorised
    across input samples.

    Each phase p is a short FIR over the input. For every input sample n it gives

        y_p[n] = 0 + c_p[0] x[n - d_p[0]] + c_p[1] x[n - d_p[1]] + ... + c_p[k - 1] x[n - d_p[k - 1]]

    in double, multiplied and added in exactly this order and never fused, as libebur128's
    interp_process does, so every lane rounds as that scalar loop does. The result is the largest
    |y_p[n]|, unrounded; a NaN output counts as no output (libebur128 never takes one as a peak).

    `input` points at x[0]; the samples before it, as many as the largest delay, are the history.
    Nothing past x[count - 1] is read. */
namespace true_peak_kernels
{

struct Phase
{
    const double* coefficients;
    const int* delays; // in input samples, each at most the history's length
    int numTaps;
};

/** The larger of `peak` and every |y_p[n]| for n in [0, count) and every phase. */
double interpolatedPeak(const double* input, int count, const Phase* phases, int numPhases, double peak);

} // namespace true_peak_kernels
