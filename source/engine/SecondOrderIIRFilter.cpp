/*
 * Runs a biquad over blocks of audio with coefficients that suit the current sample rate.
 * prepareToPlay chooses the active coefficients and gives each channel its state; processBlock
 * then sends every sample through processSample, which uses both. Before the first prepareToPlay
 * the channel count is 0, so processBlock leaves the buffer as it is.
 */
#include "SecondOrderIIRFilter.h"

#include <algorithm>
#include <cmath>

SecondOrderIIRFilter::SecondOrderIIRFilter(Coefficients at48kHz, Prototype prototypeToUse)
    : reference(at48kHz)
    , active(at48kHz)
    , prototype(prototypeToUse)
{
}

SecondOrderIIRFilter::Coefficients SecondOrderIIRFilter::coefficientsFor(const Prototype& p,
                                                                         double sampleRate)
{
    // Below about twice the filter's corner frequency the tangent's argument would pass pi/2 and
    // the filter turn unstable; there the corner stays just below the Nyquist frequency.
    const auto K =
        std::tan(std::min(p.arctanK * 48000.0 / sampleRate, 0.49 * juce::MathConstants<double>::pi));
    const auto K2 = K * K;
    // Dividing everything by a0 makes the leading feedback coefficient 1, so processSample needs
    // no division.
    const auto a0 = K2 + K / p.Q + 1.0;

    Coefficients c;
    c.b0 = (p.VH + p.VB * K / p.Q + p.VL * K2) / a0;
    c.b1 = 2.0 * (p.VL * K2 - p.VH) / a0;
    c.b2 = (p.VH - p.VB * K / p.Q + p.VL * K2) / a0;
    c.a1 = 2.0 * (K2 - 1.0) / a0;
    c.a2 = (K2 - K / p.Q + 1.0) / a0;
    return c;
}

void SecondOrderIIRFilter::prepareToPlay(double sampleRate, int channels)
{
    numberOfChannels = juce::jmax(0, channels);
    // This also overwrites existing states, so filtering restarts from silence.
    state.assign((size_t) numberOfChannels, State{});
    active = sampleRate == 48000.0 ? reference : coefficientsFor(prototype, sampleRate);
}

void SecondOrderIIRFilter::processBlock(juce::AudioBuffer<float>& buffer)
{
    // Channels beyond the prepared ones have no state to filter with and stay untouched.
    const auto channels = juce::jmin(buffer.getNumChannels(), numberOfChannels);
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = processSample(channel, samples[i]);
    }
}
