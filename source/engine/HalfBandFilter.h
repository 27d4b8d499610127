#pragma once

#include <vector>

#include "HalfBandKernels.h"

/** One 2x stage of juce::dsp::Oversampling's half-band equiripple FIR, designed by JUCE's own
    FilterDesign and kept in polyphase form: only the non-zero taps, symmetric pairs folded, the
    centre tap as one multiply. JUCE's up stage doubles its input before filtering; here the
    doubling is folded into the taps, which rounds identically. */
class HalfBandFilter
{
public:
    /** The design of FilterDesign::designFIRLowpassHalfBandEquirippleMethod with these arguments,
        every tap multiplied by gain (2 on the way up, 1 on the way down). */
    HalfBandFilter(float normalisedTransitionWidth, float stopbandDecibels, float gain);

    int getOrder() const { return order; }
    /** Input samples that must precede a block's first one: 2m + 1 for order 4m + 2. */
    int getHistoryLength() const { return order / 2; }
    /** The centre tap's delay in input samples of its own phase: m up, m + 1 down. */
    int getCentreDelayUp() const { return (order - 2) / 4; }
    int getCentreDelayDown() const { return getCentreDelayUp() + 1; }

    half_band_kernels::Taps tapsUp() const;
    half_band_kernels::Taps tapsDown() const;

private:
    int order = 0;
    std::vector<float> pairs;
    float centre = 0.0f;
};
