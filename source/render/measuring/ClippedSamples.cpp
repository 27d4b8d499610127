#include "ClippedSamples.h"

#include <cmath>

namespace
{
constexpr int samplesPerGroup = 16;

bool reachesClipper(float sample, float limit, const clip_curve::Settings& settings)
{
    const auto x = clip_curve::sanitisedInput(sample); // as the processor takes it: NaN is silence
    const auto driven = settings.saturationEnabled ? clip_curve::drive(x, settings) : x * settings.inputGain;
    return std::abs(driven) > limit;
}

/** A magnitude at or below which no sample passes the limit. tanh|v| <= |v|, so the drive stage
    raises a magnitude by at most drive x normaliser x gain; fastTanh (1 ULP) and the products'
    roundings add less than 2^-21 to that, far inside the margin. */
float quietBelow(float limit, const clip_curve::Settings& settings)
{
    const auto largestGain = settings.saturationEnabled
                                 ? std::max((double) settings.positiveDrive * settings.positiveNormaliser,
                                            (double) settings.negativeDrive * settings.negativeNormaliser) *
                                       settings.inputGain
                                 : (double) settings.inputGain;
    const auto bound = (double) limit / (largestGain * (1.0 + 1.0e-6));
    if (!(bound > 0.0))
        return 0.0f;
    auto rounded = (float) bound;
    if ((double) rounded > bound)
        rounded = std::nextafter(rounded, 0.0f);
    return rounded;
}
} // namespace

long long countClippedSamples(const juce::AudioBuffer<float>& input, int start, int numFrames,
                              const clip_curve::Settings& settings)
{
    const auto limit = juce::jmin(settings.threshold, clip_curve::safetyLimit);
    const auto quiet = quietBelow(limit, settings);
    long long clipped = 0;
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        const auto* samples = input.getReadPointer(channel, start);
        int i = 0;
        // Most groups of samples lie wholly below the bound, which a vectorised peak shows; only
        // the others take the drive stage sample by sample.
        for (; i + samplesPerGroup <= numFrames; i += samplesPerGroup)
        {
            float peak = 0.0f;
            for (int k = 0; k < samplesPerGroup; ++k)
                peak = std::max(peak, std::abs(samples[i + k]));
            if (peak <= quiet)
                continue;
            for (int k = 0; k < samplesPerGroup; ++k)
                clipped += reachesClipper(samples[i + k], limit, settings) ? 1 : 0;
        }
        for (; i < numFrames; ++i)
            clipped += reachesClipper(samples[i], limit, settings) ? 1 : 0;
    }
    return clipped;
}
