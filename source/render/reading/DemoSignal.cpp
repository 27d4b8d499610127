#include "DemoSignal.h"

#include <cmath>

juce::AudioBuffer<float> makeDemoSignal(double sampleRate, double seconds)
{
    const auto numSamples = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> buffer(2, numSamples);
    juce::Random random(2024);
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    const double beat = 60.0 / 120.0; // 120 BPM
    double kickPhase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto bar = std::fmod(t, 4.0 * beat);
        const auto sinceBeat = std::fmod(t, beat);
        const auto sinceOffbeat = std::fmod(t + 0.5 * beat, beat);

        // Tone bed: a bass note and a two-note chord that changes every two bars.
        const auto root = (std::fmod(t, 16.0 * beat) < 8.0 * beat) ? 55.0 : 49.0;
        const auto bed = 0.30 * std::sin(twoPi * root * t) + 0.12 * std::sin(twoPi * root * 4.0 * t + 0.3) +
                         0.10 * std::sin(twoPi * root * 5.04 * t);

        // Kick on every beat: a falling sine with a fast decay, well above full scale at its peak.
        const auto kickEnvelope = std::exp(-sinceBeat * 18.0);
        kickPhase += twoPi * (45.0 + 140.0 * std::exp(-sinceBeat * 40.0)) / sampleRate;
        const auto kick = 1.25 * kickEnvelope * std::sin(kickPhase);

        // Snare on beats two and four, hats on the off-beats.
        const bool snareBeat = bar >= beat && (bar < 2.0 * beat || (bar >= 3.0 * beat));
        const auto snare = snareBeat && sinceBeat < 0.25
                               ? 0.8 * std::exp(-sinceBeat * 25.0) * (random.nextDouble() * 2.0 - 1.0)
                               : 0.0;
        const auto hat = sinceOffbeat < 0.05
                             ? 0.25 * std::exp(-sinceOffbeat * 80.0) * (random.nextDouble() * 2.0 - 1.0)
                             : 0.0;

        const auto common = bed + kick + snare;
        buffer.setSample(0, i, (float) (common + 0.8 * hat));
        buffer.setSample(1, i, (float) (common * 0.97 + 1.2 * hat));
    }

    return buffer;
}
