#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "TruePeakKernels.h"

/** Sample peak and true peak of each channel of a programme fed in pieces, figure for figure as
    libebur128 1.2.6 measures them (the library the report quotes), at a fraction of its cost.

    The true peak is the larger of the sample peak and the peak of libebur128's interpolator: a
    49-tap Hann-windowed sinc whose taps below 1e-6 are dropped, 4x below 96 kHz, 2x below
    192 kHz, none from there up. It starts from silence, runs on over the pieces, and each
    interpolated sample is summed in double in libebur128's order and rounded to float, with
    results below the smallest normal float taken as 0 (libebur128 measures with flush-to-zero
    on). Linear figures, 0 for silence. */
class TruePeakMeter
{
public:
    TruePeakMeter(int numChannels, double sampleRate);

    void add(const juce::AudioBuffer<float>& buffer, int start, int numFrames);

    double samplePeak(int channel) const;
    double truePeak(int channel) const;

    /** Interpolated samples per input sample at this rate; 1 means no interpolation. */
    static int oversamplingFactor(double sampleRate);

private:
    int channels, factor;
    int historyLength = 0; // the interpolator's longest delay, in input samples
    std::vector<double> coefficients;
    std::vector<int> delays;
    std::vector<true_peak_kernels::Phase> phases;

    std::vector<double> history;                        // per channel, its last historyLength samples
    std::vector<double> interpolatedPeaks, samplePeaks; // per channel; the former unrounded
    std::vector<double> widened;                        // one channel's history and piece, in double

    JUCE_DECLARE_NON_COPYABLE(TruePeakMeter)
};
