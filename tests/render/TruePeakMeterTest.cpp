// TruePeakMeter against libebur128's own true peak (EBUR128_MODE_TRUE_PEAK) on the same audio,
// fed in the same irregular pieces: the figures must be the same to the last bit, which is more
// than the report's promise of 0.001 dB.
#include <gtest/gtest.h>

#include <ebur128.h>

#include <functional>

#include "ProgrammeMeter.h"
#include "RenderToolFixture.h"
#include "TruePeakMeter.h"

namespace
{
const double allRates[] = {8000.0,  11025.0, 16000.0, 22050.0,  32000.0,  44100.0,  48000.0,
                           64000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};

/** Sample n of a channel, given the rate. */
using Signal = std::function<double(int channel, int n, double rate)>;

juce::AudioBuffer<float> render(const Signal& signal, int channels, int frames, double rate)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < frames; ++n)
            audio.setSample(c, n, (float) signal(c, n, rate));
    return audio;
}

struct Peaks
{
    std::vector<double> sample, truePeak;
};

/** Sizes that cross the kernels' steps and the interpolator's history, one after another. */
template <typename Feed>
void inPieces(int frames, Feed feed)
{
    const int sizes[] = {1, 2, 3, 5, 31, 32, 33, 100, 1000, 4097, 7, 2048, 2049, 64};
    for (int start = 0, k = 0; start < frames; ++k)
    {
        const auto count = juce::jmin(sizes[k % 14], frames - start);
        feed(start, count);
        start += count;
    }
}

Peaks measureOurs(const juce::AudioBuffer<float>& audio, double rate)
{
    TruePeakMeter meter(audio.getNumChannels(), rate);
    inPieces(audio.getNumSamples(), [&](int start, int count) { meter.add(audio, start, count); });
    Peaks peaks;
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        peaks.sample.push_back(meter.samplePeak(c));
        peaks.truePeak.push_back(meter.truePeak(c));
    }
    return peaks;
}

Peaks measureWithLibebur128(const juce::AudioBuffer<float>& audio, double rate)
{
    const auto channels = audio.getNumChannels();
    auto* state = ebur128_init((unsigned) channels, (unsigned long) rate, EBUR128_MODE_TRUE_PEAK);
    std::vector<float> interleaved;
    inPieces(audio.getNumSamples(),
             [&](int start, int count)
             {
                 interleaved.resize((size_t) (count * channels));
                 for (int n = 0; n < count; ++n)
                     for (int c = 0; c < channels; ++c)
                         interleaved[(size_t) (n * channels + c)] = audio.getSample(c, start + n);
                 ebur128_add_frames_float(state, interleaved.data(), (size_t) count);
             });
    Peaks peaks;
    for (int c = 0; c < channels; ++c)
    {
        double value = -1.0;
        ebur128_sample_peak(state, (unsigned) c, &value);
        peaks.sample.push_back(value);
        ebur128_true_peak(state, (unsigned) c, &value);
        peaks.truePeak.push_back(value);
    }
    ebur128_destroy(&state);
    return peaks;
}

double decibelsApart(double a, double b)
{
    if (a == b)
        return 0.0;
    return std::abs(20.0 * std::log10(a / b));
}

void expectSameAsLibebur128(const juce::AudioBuffer<float>& audio, double rate, const juce::String& what)
{
    const auto ours = measureOurs(audio, rate);
    const auto reference = measureWithLibebur128(audio, rate);
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        const auto where = what + ", " + juce::String(rate) + " Hz, channel " + juce::String(c + 1) + " of " +
                           juce::String(audio.getNumChannels());
        EXPECT_EQ(ours.truePeak[(size_t) c], reference.truePeak[(size_t) c])
            << where << ": " << decibelsApart(ours.truePeak[(size_t) c], reference.truePeak[(size_t) c])
            << " dB apart";
        EXPECT_EQ(ours.sample[(size_t) c], reference.sample[(size_t) c]) << where << " (sample peak)";
    }
}

double sineAt(double frequency, double phaseDegrees, int n, double rate)
{
    return std::sin(juce::MathConstants<double>::twoPi * frequency * n / rate +
                    juce::degreesToRadians(phaseDegrees));
}
} // namespace

TEST(TruePeakMeter, FactorFollowsTheRateAsInLibebur128)
{
    EXPECT_EQ(TruePeakMeter::oversamplingFactor(44100.0), 4);
    EXPECT_EQ(TruePeakMeter::oversamplingFactor(95999.6), 2) << "rates are rounded first";
    EXPECT_EQ(TruePeakMeter::oversamplingFactor(96000.0), 2);
    EXPECT_EQ(TruePeakMeter::oversamplingFactor(191999.0), 2);
    EXPECT_EQ(TruePeakMeter::oversamplingFactor(192000.0), 1);
}

TEST(TruePeakMeter, Tech3341TruePeakCasesAtEveryRate)
{
    // Cases 15 to 19 (sines whose samples miss their peaks, at fractions of the rate) and, in the
    // manner of 20 to 23, one band-limited peak between samples; one case per channel, so that
    // the channels differ. Every tone starts at once, so the first samples ring too.
    struct Case
    {
        double frequencyOverRate, phaseDegrees, amplitude;
    };
    const Case cases[] = {{0.25, 0.0, 0.5},
                          {0.25, 45.0, 0.5},
                          {1.0 / 6.0, 60.0, 0.5},
                          {0.125, 67.5, 0.5},
                          {0.25, 45.0, 1.41253754}};
    const Signal signal = [&](int channel, int n, double)
    {
        if (channel < 5)
        {
            const auto& c = cases[channel];
            return c.amplitude * std::sin(juce::MathConstants<double>::twoPi * c.frequencyOverRate * n +
                                          juce::degreesToRadians(c.phaseDegrees));
        }
        const auto t = n - 2400 - 0.25 * (channel - 5);
        const auto window =
            std::abs(t) < 200.0 ? 0.5 + 0.5 * std::cos(juce::MathConstants<double>::pi * t / 200.0) : 0.0;
        const auto x = juce::MathConstants<double>::pi * 0.5 * t;
        return window * (std::abs(x) < 1e-12 ? 1.0 : std::sin(x) / x);
    };
    for (const auto rate : allRates)
        expectSameAsLibebur128(render(signal, 8, 4800, rate), rate, "Tech 3341 cases");
}

TEST(TruePeakMeter, SinesAtManyFrequenciesAndPhases)
{
    for (const auto rate : allRates)
        for (const auto phase : {0.0, 30.0, 45.0, 90.0, 137.0})
        {
            // Seven frequencies from 20 Hz to just under half the rate, one per channel.
            const Signal signal = [&](int channel, int n, double r)
            {
                const auto frequency = 20.0 * std::pow(0.49 * r / 20.0, channel / 6.0);
                return 0.9 * sineAt(frequency, phase + 11.0 * channel, n, r);
            };
            expectSameAsLibebur128(render(signal, 7, 3000, rate), rate,
                                   "sines, phase " + juce::String(phase));
        }
}

TEST(TruePeakMeter, NoiseAndClippedProgrammeWithOneToEightChannels)
{
    for (int channels = 1; channels <= 8; ++channels)
    {
        const auto rate = allRates[(size_t) (channels * 3) % std::size(allRates)];
        juce::Random random(channels);
        const Signal noise = [&](int, int, double) { return random.nextDouble() * 2.0 - 1.0; };
        expectSameAsLibebur128(render(noise, channels, 9000, rate), rate, "noise");

        // A loud programme hard-clipped at full scale: flat tops whose true peaks lie between samples.
        const Signal clipped = [&](int channel, int n, double r)
        {
            const auto x = 1.8 * sineAt(97.0 * (channel + 1), 0.0, n, r) +
                           0.6 * sineAt(3001.0, 20.0 * channel, n, r) +
                           0.3 * (random.nextDouble() * 2.0 - 1.0);
            return juce::jlimit(-1.0, 1.0, x);
        };
        expectSameAsLibebur128(render(clipped, channels, 9000, rate), rate, "clipped programme");
    }
}

TEST(TruePeakMeter, EdgesOfTheNumbers)
{
    // Silence; a lone full-scale sample at the very start (the interpolator starts from silence);
    // peaks at the edge of the smallest normal float, where libebur128 flushes to zero; and
    // samples that are not numbers or infinite, which libebur128 passes over or reports.
    const Signal signal = [](int channel, int n, double r)
    {
        switch (channel)
        {
            case 0:
                return 0.0;
            case 1:
                return n == 0 ? 1.0 : 0.0;
            case 2:
                return 1.5e-38 * sineAt(r / 4.0, 45.0, n, r);
            case 3:
                return 1.0e-39 * sineAt(r / 4.0, 45.0, n, r);
            case 4:
                return n == 50 ? std::numeric_limits<double>::quiet_NaN() : 0.5 * sineAt(r / 5.0, 10.0, n, r);
            default:
                return n == 70 ? -std::numeric_limits<double>::infinity() : 0.25 * sineAt(1000.0, 0.0, n, r);
        }
    };
    for (const auto rate : {44100.0, 96000.0, 192000.0})
        expectSameAsLibebur128(render(signal, 6, 500, rate), rate, "edge cases");
}

TEST(TruePeakMeter, ReportSameWithEitherMeter)
{
    // Every figure of the report, 5.1 included (its LFE counts for peaks, not for loudness).
    for (const auto channels : {2, 6})
    {
        const auto audio =
            render([](int channel, int n, double r)
                   { return juce::jlimit(-1.0, 1.0, 1.5 * sineAt(1000.0 + 100.0 * channel, 0.0, n, r)); },
                   channels, 96000, 48000.0);
        auto measure = [&](ProgrammeMeter::Meters meters)
        {
            ProgrammeMeter meter(channels, 48000.0, ProgrammeMeter::Scope::everything, meters);
            inPieces(audio.getNumSamples(), [&](int start, int count) { meter.add(audio, start, count); });
            return meter.result();
        };
        const auto ours = measure(ProgrammeMeter::Meters::own);
        const auto reference = measure(ProgrammeMeter::Meters::libebur128);
        EXPECT_EQ(ours.truePeakDbtp, reference.truePeakDbtp) << channels;
        EXPECT_EQ(ours.samplePeakDbfs, reference.samplePeakDbfs) << channels;
        EXPECT_EQ(ours.integratedLufs, reference.integratedLufs) << channels;
        EXPECT_EQ(ours.loudnessRangeLu, reference.loudnessRangeLu) << channels;
        EXPECT_EQ(ours.maxShortTermLufs, reference.maxShortTermLufs) << channels;
        EXPECT_GT(ours.truePeakDbtp, 0.0) << "the clipped tone peaks above full scale between samples";
    }
}

using ReferenceMeterOption = render_tool_testing::RenderToolFixture;

TEST_F(ReferenceMeterOption, GivesTheSameReport)
{
    auto audio = render_tool_testing::sine(2, 44100, 44100.0, 11025.0, -1.0, 0.7);
    render_tool_testing::writeAudioFile(file("tone.wav"), audio, 44100.0);

    using render_tool_testing::runTool;
    const auto ours = runTool({"tone.wav", "--json", "ours.json"}, folder);
    const auto reference = runTool({"tone.wav", "--reference-meter", "--json", "reference.json"}, folder);
    ASSERT_EQ(ours.exitCode, 0) << ours.output;
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    EXPECT_EQ(ours.output, reference.output);
    const auto json = file("ours.json").loadFileAsString();
    EXPECT_TRUE(json.contains("truePeakDbtp")) << json;
    EXPECT_EQ(json, file("reference.json").loadFileAsString());
}
