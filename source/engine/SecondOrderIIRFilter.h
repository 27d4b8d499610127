#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** A biquad in Direct Form II, one state per channel, computed in double precision.

    It is built from the coefficients at 48 kHz and the analog prototype that yields them, so it
    can recompute its coefficients for any other rate. */
class SecondOrderIIRFilter
{
public:
    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    struct Prototype
    {
        double Q, VH, VB, VL, arctanK;
    };

    SecondOrderIIRFilter(Coefficients at48kHz, Prototype prototype);
    virtual ~SecondOrderIIRFilter() = default;

    virtual void prepareToPlay(double sampleRate, int numberOfChannels);
    virtual void releaseResources() {}

    /** Filters every prepared channel of the buffer in place. */
    void processBlock(juce::AudioBuffer<float>& buffer);

    /** One step for one channel; the result is rounded to float as processBlock stores it. */
    float processSample(int channel, float input)
    {
        auto& s = state[(size_t) channel];
        const auto w = (double) input - (active.a1 * s.z1 + active.a2 * s.z2);
        auto y = active.b0 * w + (active.b1 * s.z1 + active.b2 * s.z2);
        s.z2 = s.z1;
        s.z1 = w;
        // Flush tiny outputs so that silence does not decay into denormals.
        y = (y >= -1.0e-8 && y <= 1.0e-8) ? 0.0 : y;
        return (float) y;
    }

    int getNumChannels() const { return numberOfChannels; }
    const Coefficients& getActiveCoefficients() const { return active; }

    static Coefficients coefficientsFor(const Prototype& prototype, double sampleRate);

private:
    struct State
    {
        double z1 = 0.0, z2 = 0.0;
    };

    const Coefficients reference;
    Coefficients active;
    const Prototype prototype;
    int numberOfChannels = 0;
    std::vector<State> state;
};
