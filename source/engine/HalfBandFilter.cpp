#include "HalfBandFilter.h"

#include <juce_dsp/juce_dsp.h>

HalfBandFilter::HalfBandFilter(float normalisedTransitionWidth, float stopbandDecibels, float gain)
{
    const auto design = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod(
        normalisedTransitionWidth, stopbandDecibels);
    const auto* taps = design->getRawCoefficients();
    order = (int) design->getFilterOrder();
    jassert(order % 4 == 2);

    // The taps JUCE's stage reads: every second one up to the centre (the odd ones are zero),
    // each standing for itself and its mirror image.
    for (int k = 0; k < order / 2; k += 2)
        pairs.push_back(taps[k] * gain);
    centre = taps[order / 2] * gain;
}

half_band_kernels::Taps HalfBandFilter::tapsUp() const
{
    return {pairs.data(), (int) pairs.size(), centre, getCentreDelayUp()};
}

half_band_kernels::Taps HalfBandFilter::tapsDown() const
{
    return {pairs.data(), (int) pairs.size(), centre, getCentreDelayDown()};
}
