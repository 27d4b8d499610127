// The render report's figures against the EBU's conformance cases (Tech 3341 for loudness and true
// peak, Tech 3342 for loudness range), synthesised here: 1 kHz stereo sines unless said otherwise.
#include <gtest/gtest.h>

#include <ebur128.h>

#include "ProgrammeMeter.h"

namespace
{
constexpr double rate = 48000.0;

struct Segment
{
    double peakDbfs; // per channel
    double seconds;
};

/** Feeds a stereo 1 kHz sine, segment after segment, in pieces as the render feeds it. */
ProgrammeLoudness measureSegments(std::initializer_list<Segment> segments, ProgrammeMeter::Scope scope,
                                  double sampleRate = rate)
{
    ProgrammeMeter meter(2, sampleRate, scope);
    juce::AudioBuffer<float> piece(2, 8192);
    long long n = 0;
    for (const auto& segment : segments)
    {
        const auto amplitude = std::pow(10.0, segment.peakDbfs / 20.0);
        for (auto left = (long long) std::llround(segment.seconds * sampleRate); left > 0;)
        {
            const auto count = (int) std::min<long long>(left, piece.getNumSamples());
            for (int i = 0; i < count; ++i, ++n)
            {
                const auto x =
                    (float) (amplitude * std::sin(juce::MathConstants<double>::twoPi * 1000.0 * n / rate));
                piece.setSample(0, i, x);
                piece.setSample(1, i, x);
            }
            meter.add(piece, 0, count);
            left -= count;
        }
    }
    return meter.result();
}

/** A stereo signal given sample by sample, for the true-peak cases. A tone fades in over
    fadeSamples, as one that starts at once rings above its peak in any interpolation. */
double truePeakOf(const std::function<double(int)>& sample, int numSamples, int fadeSamples = 0)
{
    juce::AudioBuffer<float> audio(2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto fade = i < fadeSamples
                                  ? 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * i / fadeSamples)
                                  : 1.0;
            audio.setSample(channel, i, (float) (fade * sample(i)));
        }
    ProgrammeMeter meter(2, rate);
    meter.add(audio, 0, numSamples);
    return meter.result().truePeakDbtp;
}
} // namespace

TEST(ProgrammeMeter, IntegratedLoudnessOfTech3341Cases)
{
    using Scope = ProgrammeMeter::Scope;
    EXPECT_NEAR(measureSegments({{-23.0, 20.0}}, Scope::integratedOnly).integratedLufs, -23.0, 0.1)
        << "case 1";
    EXPECT_NEAR(measureSegments({{-33.0, 20.0}}, Scope::integratedOnly).integratedLufs, -33.0, 0.1)
        << "case 2";
    EXPECT_NEAR(
        measureSegments({{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, Scope::integratedOnly).integratedLufs,
        -23.0, 0.1)
        << "case 3: the relative gate";
    EXPECT_NEAR(measureSegments({{-72.0, 10.0}, {-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}, {-72.0, 10.0}},
                                Scope::integratedOnly)
                    .integratedLufs,
                -23.0, 0.1)
        << "case 4: the absolute gate";
    EXPECT_NEAR(
        measureSegments({{-26.0, 20.0}, {-20.0, 20.1}, {-26.0, 20.0}}, Scope::integratedOnly).integratedLufs,
        -23.0, 0.1)
        << "case 5";
}

TEST(ProgrammeMeter, ShortTermMaximumOfTech3341Cases)
{
    // Tech 3341 case 1: a steady tone's short-term loudness is its level.
    const auto steady = measureSegments({{-23.0, 20.0}}, ProgrammeMeter::Scope::everything);
    EXPECT_NEAR(steady.maxShortTermLufs, -23.0, 0.1);
    EXPECT_NEAR(steady.samplePeakDbfs, -23.0, 0.01);

    // Tech 3341 case 9: 1.34 s at -20 dBFS and 1.66 s at -30 dBFS, five times: every 3 s window reads -23.
    const auto alternating = measureSegments({{-20.0, 1.34},
                                              {-30.0, 1.66},
                                              {-20.0, 1.34},
                                              {-30.0, 1.66},
                                              {-20.0, 1.34},
                                              {-30.0, 1.66},
                                              {-20.0, 1.34},
                                              {-30.0, 1.66},
                                              {-20.0, 1.34},
                                              {-30.0, 1.66}},
                                             ProgrammeMeter::Scope::everything);
    EXPECT_NEAR(alternating.maxShortTermLufs, -23.0, 0.1);
}

TEST(ProgrammeMeter, LoudnessRangeOfTech3342Cases)
{
    // 20 s at each level, within 1 LU. The range is a difference of levels, the same at any rate:
    // 8 kHz keeps the test short.
    const auto range = [](std::initializer_list<Segment> segments)
    { return measureSegments(segments, ProgrammeMeter::Scope::everything, 8000.0).loudnessRangeLu; };
    EXPECT_NEAR(range({{-20.0, 20.0}, {-30.0, 20.0}}), 10.0, 1.0) << "case 1";
    EXPECT_NEAR(range({{-20.0, 20.0}, {-15.0, 20.0}}), 5.0, 1.0) << "case 2";
    EXPECT_NEAR(range({{-40.0, 20.0}, {-20.0, 20.0}}), 20.0, 1.0) << "case 3";
    EXPECT_NEAR(range({{-50.0, 20.0}, {-35.0, 20.0}, {-20.0, 20.0}, {-35.0, 20.0}, {-50.0, 20.0}}), 15.0, 1.0)
        << "case 4";
}

TEST(ProgrammeMeter, TruePeakOfTech3341Cases)
{
    // Cases 15 to 19 and within +0.2 / -0.4 dB: sines whose samples miss the waveform's peak.
    struct Case
    {
        double frequencyOverRate, phaseDegrees, peak, expectedDbtp;
    };
    const Case cases[] = {
        {0.25, 0.0, 0.5, -6.02},       // 15: fs/4, samples on the peaks
        {0.25, 45.0, 0.5, -6.02},      // 16: fs/4, samples 3 dB below them
        {1.0 / 6.0, 60.0, 0.5, -6.02}, // 17
        {0.125, 67.5, 0.5, -6.02},     // 18
        {0.25, 45.0, 1.41253754, 3.0}, // 19: every sample at full scale, peaks at +3 dBTP
    };
    for (const auto& c : cases)
    {
        const auto measured = truePeakOf(
            [&](int i)
            {
                return c.peak * std::sin(juce::MathConstants<double>::twoPi * c.frequencyOverRate * i +
                                         juce::degreesToRadians(c.phaseDegrees));
            },
            (int) rate, (int) rate / 10);
        EXPECT_LE(measured, c.expectedDbtp + 0.2) << c.frequencyOverRate << " " << c.phaseDegrees;
        EXPECT_GE(measured, c.expectedDbtp - 0.4) << c.frequencyOverRate << " " << c.phaseDegrees;
    }

    // In the manner of cases 20 to 23: one band-limited peak at 0 dBTP, between two samples.
    for (const auto offset : {0.0, 0.25, 0.5, 0.75})
    {
        const auto measured = truePeakOf(
            [&](int i)
            {
                const auto t = i - 2400 - offset;
                const auto window = std::abs(t) < 200.0
                                        ? 0.5 + 0.5 * std::cos(juce::MathConstants<double>::pi * t / 200.0)
                                        : 0.0;
                const auto x = juce::MathConstants<double>::pi * 0.5 * t;
                return window * (std::abs(x) < 1e-12 ? 1.0 : std::sin(x) / x);
            },
            4800);
        EXPECT_LE(measured, 0.2) << "offset " << offset;
        EXPECT_GE(measured, -0.4) << "offset " << offset;
    }
}

TEST(ProgrammeMeter, SilenceHasNoLoudnessAndNoPeak)
{
    ProgrammeMeter meter(2, rate);
    juce::AudioBuffer<float> silence(2, 48000);
    silence.clear();
    meter.add(silence, 0, silence.getNumSamples());
    const auto figures = meter.result();
    EXPECT_FALSE(std::isfinite(figures.integratedLufs));
    EXPECT_FALSE(std::isfinite(figures.samplePeakDbfs));
    EXPECT_FALSE(std::isfinite(figures.truePeakDbtp));
    EXPECT_FALSE(std::isfinite(figures.maxShortTermLufs));
}

TEST(ProgrammeMeter, ShortTermMaximumIsLibebur128sLargestReading)
{
    // The meter skips readings that cannot raise the maximum; the maximum must still be exactly
    // the largest of libebur128's readings at every 100 ms. Programmes whose loudness moves
    // (swells, a silent gap, a steady stretch of near-ties), at rates whose steps tile the 3 s
    // window and at one whose do not, in stereo and in 5.1 (its LFE left out).
    struct Case
    {
        int channels;
        double sampleRate;
    };
    for (const auto c : {Case{2, 48000.0}, Case{6, 44100.0}, Case{1, 11025.0}, Case{2, 8000.0}})
    {
        const auto rate = c.sampleRate;
        const auto frames = (int) (rate * 12.0);
        juce::AudioBuffer<float> audio(c.channels, frames);
        juce::Random random(c.channels);
        for (int n = 0; n < frames; ++n)
        {
            const auto t = n / rate;
            const auto swell =
                t < 9.0 ? 0.5 + 0.45 * std::sin(juce::MathConstants<double>::twoPi * 0.37 * t) : 0.6;
            const auto gap = t > 5.0 && t < 6.5 ? 0.0 : 1.0;
            for (int channel = 0; channel < c.channels; ++channel)
                audio.setSample(
                    channel, n,
                    (float) (gap * swell *
                             (0.5 * std::sin(juce::MathConstants<double>::twoPi * 440.0 * (channel + 1) * t) +
                              0.2 * (random.nextDouble() * 2.0 - 1.0))));
        }

        ProgrammeMeter meter(c.channels, rate);
        for (int start = 0; start < frames; start += 8192)
            meter.add(audio, start, juce::jmin(8192, frames - start));

        auto* reference =
            ebur128_init((unsigned) c.channels, (unsigned long) rate,
                         EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_HISTOGRAM);
        if (c.channels == 6)
        {
            ebur128_set_channel(reference, 3, EBUR128_UNUSED);
            ebur128_set_channel(reference, 4, EBUR128_LEFT_SURROUND);
            ebur128_set_channel(reference, 5, EBUR128_RIGHT_SURROUND);
        }
        const auto step = (int) std::lround(rate) / 10;
        double largest = ProgrammeLoudness::none;
        std::vector<float> interleaved;
        for (int start = 0; start + step <= frames; start += step)
        {
            interleaved.resize((size_t) (step * c.channels));
            for (int n = 0; n < step; ++n)
                for (int channel = 0; channel < c.channels; ++channel)
                    interleaved[(size_t) (n * c.channels + channel)] = audio.getSample(channel, start + n);
            ebur128_add_frames_float(reference, interleaved.data(), (size_t) step);
            double shortTerm = 0.0;
            ebur128_loudness_shortterm(reference, &shortTerm);
            largest = juce::jmax(largest, shortTerm);
        }
        ebur128_destroy(&reference);

        EXPECT_EQ(meter.result().maxShortTermLufs, largest) << c.channels << " channels at " << rate << " Hz";
    }
}
