/*
 * Checks Ebu128LoudnessMeter against known readings of generated signals, and the coefficients of
 * SecondOrderIIRFilter directly. For signals made of sine segments, measureSines prepares a fresh
 * meter, sets a layout if one is given, pushes the segments through block by block and reads the
 * integrated loudness at the end. The layout goes in after prepareToPlay and before the first
 * block. Other tests drive a meter by hand to cover bin sizes, reset, low sample rates and blocks
 * with more channels than prepared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Ebu128LoudnessMeter.h"

namespace
{
/** One segment of a test signal: a 1 kHz sine at a peak level in dBFS per channel. */
struct Segment
{
    double seconds;
    std::vector<double> channelLevelsDb; // -inf for a silent channel
};

/** Feeds segments of 1 kHz sines through the meter in blocks of 512 and returns the result. The
    channels play as the layout says, or as the usual layout for their number. */
float measureSines(double sampleRate, const std::vector<Segment>& segments,
                   std::optional<juce::AudioChannelSet> layout = {})
{
    // The first segment sets the channel count, so the list must not be empty and later segments
    // need at least as many levels.
    const auto channels = (int) segments.front().channelLevelsDb.size();
    Ebu128LoudnessMeter meter;
    meter.prepareToPlay(sampleRate, channels, 512, 30);
    if (layout)
        meter.setChannelLayout(*layout);

    juce::AudioBuffer<float> block(channels, 512);
    // Runs on across blocks and segments so the sine keeps its phase. At 48 kHz a block of 512
    // holds about 10.67 periods, so starting again from zero would put a click at the block edge.
    long long sampleIndex = 0;
    for (const auto& segment : segments)
    {
        auto remaining = (long long) std::llround(segment.seconds * sampleRate);
        while (remaining > 0)
        {
            const auto n = (int) std::min<long long>(512, remaining);
            // The last block of a segment may be short: 20 s at 44.1 kHz leave 336 samples after
            // 1722 full blocks. The final true keeps the memory, so the next segment grows back to
            // 512 without a new allocation.
            block.setSize(channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
            {
                // -20 dB gives 0.1 and -inf gives 0. A level of -1000 dB gives 1e-50, which
                // becomes 0 in the cast to float.
                const auto amplitude = std::pow(10.0, segment.channelLevelsDb[(size_t) c] / 20.0);
                for (int i = 0; i < n; ++i)
                    block.setSample(
                        c, i,
                        (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 *
                                                      (double) (sampleIndex + i) / sampleRate)));
            }
            meter.processBlock(block);
            sampleIndex += n;
            remaining -= n;
        }
    }
    return meter.getIntegratedLoudness();
}

std::vector<Segment> stereo(std::initializer_list<std::pair<double, double>> secondsAndLevels)
{
    std::vector<Segment> segments;
    for (auto [seconds, level] : secondsAndLevels)
        segments.push_back({seconds, {level, level}});
    return segments;
}
} // namespace

TEST(LoudnessMeter, Tech3341IntegratedLoudnessCases)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> segments;
        float expected;
    };
    // Cases 3 and 4 need the quiet parts gated out: the plain power mean of case 3 would be about
    // -24.2. In case 5 the parts average to -23.0 without gating. In case 6 the surrounds count
    // 1.41 times, which brings the sum to -23.0.
    const std::vector<Case> cases = {
        {"case 1", stereo({{20.0, -23.0}}), -23.0f},
        {"case 2", stereo({{20.0, -33.0}}), -33.0f},
        {"case 3", stereo({{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}}), -23.0f},
        {"case 4", stereo({{10.0, -72.0}, {10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}}),
         -23.0f},
        {"case 5", stereo({{20.0, -26.0}, {20.1, -20.0}, {20.0, -26.0}}), -23.0f},
        {"case 6 (5.0)", {{20.0, {-28.0, -28.0, -24.0, -30.0, -30.0}}}, -23.0f},
        // 5.1 puts the LFE fourth, before the surrounds; it does not count.
        {"case 6 (5.1)", {{20.0, {-28.0, -28.0, -24.0, -20.0, -30.0, -30.0}}}, -23.0f},
    };

    for (auto rate : {48000.0, 44100.0, 96000.0})
        for (const auto& c : cases)
            EXPECT_NEAR(measureSines(rate, c.segments), c.expected, 0.1f) << c.name << " at " << rate;
}

TEST(LoudnessMeter, SilenceGivesNoValue)
{
    EXPECT_EQ(measureSines(48000.0, stereo({{10.0, -1000.0}})), -300.0f);

    // This meter is never prepared, so it must accept blocks without knowing a sample rate and
    // still report no value.
    Ebu128LoudnessMeter meter;
    juce::AudioBuffer<float> silence(2, 4096);
    silence.clear();
    for (int i = 0; i < 100; ++i)
        meter.processBlock(silence);
    EXPECT_EQ(meter.getIntegratedLoudness(), Ebu128LoudnessMeter::noValue);
}

TEST(LoudnessMeter, BinRateFollowsTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int requested, binsPerSecond, samplesPerBin, binsIn400ms, binsIn100ms;
    };
    // The bin rates are multiples of 10, so 100 ms holds whole bins. A request for 31 ends at 50,
    // as 40 would give 1102.5 samples per bin at 44.1 kHz. No multiple of 10 divides 11025 evenly;
    // there the rate is 10, and 1102.5 is cut to 1102.
    const Case cases[] = {
        {44100.0, 30, 30, 1470, 12, 3}, {48000.0, 30, 30, 1600, 12, 3}, {44100.0, 20, 20, 2205, 8, 2},
        {44100.0, 31, 50, 882, 20, 5},  {11025.0, 30, 10, 1102, 4, 1},
    };
    for (const auto& c : cases)
    {
        Ebu128LoudnessMeter meter;
        meter.prepareToPlay(c.sampleRate, 2, 512, c.requested);
        EXPECT_EQ(meter.getBinsPerSecond(), c.binsPerSecond) << c.sampleRate << " " << c.requested;
        EXPECT_EQ(meter.getSamplesPerBin(), c.samplesPerBin);
        EXPECT_EQ(meter.getBinsIn400ms(), c.binsIn400ms);
        EXPECT_EQ(meter.getBinsIn100ms(), c.binsIn100ms);
    }
}

TEST(LoudnessMeter, ResetStartsANewMeasurement)
{
    Ebu128LoudnessMeter meter;
    // 480 samples are exactly ten periods of 1 kHz at 48 kHz, so the same block can repeat without
    // a jump in the wave.
    meter.prepareToPlay(48000.0, 1, 480, 30);
    juce::AudioBuffer<float> block(1, 480);
    for (int i = 0; i < 480; ++i)
        block.setSample(
            0, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / 48000.0f));
    for (int i = 0; i < 400; ++i)
        meter.processBlock(block);
    EXPECT_GT(meter.getIntegratedLoudness(), -20.0f);

    meter.reset();
    EXPECT_EQ(meter.getIntegratedLoudness(), -300.0f);
    // Forty blocks of 10 ms make 400 ms, just enough to fill one gating block, so a value must be
    // back by then.
    for (int i = 0; i < 40; ++i)
        meter.processBlock(block);
    EXPECT_GT(meter.getIntegratedLoudness(), -20.0f);
}

TEST(LoudnessMeter, ChannelsWeighByTheirPlace)
{
    // The same sine on one channel alone: surrounds beside and just behind the listener read
    // 10 log10(1.41) LU above the front channels, rears as the front, the LFE not at all.
    auto level = [](int loudChannel, int numChannels, std::optional<juce::AudioChannelSet> layout = {})
    {
        std::vector<double> levels((size_t) numChannels, -1000.0);
        levels[(size_t) loudChannel] = -20.0;
        return measureSines(48000.0, {{10.0, levels}}, layout);
    };
    const auto front = level(0, 2);
    const auto surroundGain = 10.0f * std::log10(1.41f);

    struct Case
    {
        const char* layout;
        int channel, numChannels;
        float aboveFront;
    };
    // Readings are taken relative to the left channel of a stereo pair, so only the channel's
    // weight remains. A weight of 1.41 is about 1.49 LU, far more than the tolerance.
    const Case cases[] = {
        {"5.0 centre", 2, 5, 0.0f},       {"5.0 Ls", 3, 5, surroundGain}, {"5.0 Rs", 4, 5, surroundGain},
        {"5.1 centre", 2, 6, 0.0f},       {"5.1 Ls", 4, 6, surroundGain}, {"5.1 Rs", 5, 6, surroundGain},
        {"7.1 side", 4, 8, surroundGain}, {"7.1 rear", 7, 8, 0.0f},       {"quad Rs", 3, 4, surroundGain},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(level(c.channel, c.numChannels) - front, c.aboveFront, 0.05f) << c.layout;

    EXPECT_EQ(level(3, 6), Ebu128LoudnessMeter::noValue) << "the LFE alone is silence";
    EXPECT_EQ(level(3, 6, juce::AudioChannelSet::discreteChannels(6)), Ebu128LoudnessMeter::noValue)
        << "unnamed channels play as the usual layout for their number";
    EXPECT_NEAR(level(3, 6, juce::AudioChannelSet::create6point0()) - front, surroundGain, 0.05f)
        << "6.0 has no LFE: its fourth channel is a surround";

    // Channels beyond those prepared are neither filtered nor counted.
    Ebu128LoudnessMeter meter;
    meter.prepareToPlay(48000.0, 1, 512, 30);
    juce::AudioBuffer<float> block(2, 512);
    // The prepared channel stays silent, so a value could only come from the second one.
    block.clear();
    for (int i = 0; i < 512; ++i)
        block.setSample(1, i, 0.9f);
    for (int i = 0; i < 200; ++i)
        meter.processBlock(block);
    EXPECT_EQ(meter.getIntegratedLoudness(), -300.0f);
}

TEST(LoudnessMeter, FilterCoefficientsPerRate)
{
    const SecondOrderIIRFilter::Coefficients reference{1.53512485958697, -2.69169618940638, 1.19839281085285,
                                                       -1.69065929318241, 0.73248077421585};
    const SecondOrderIIRFilter::Prototype prototype{
        0.7071752369554193, 1.5848647011308554, 1.2587209302325613, 1.000000000000008, 0.11008497038849221};
    SecondOrderIIRFilter filter(reference, prototype);

    filter.prepareToPlay(48000.0, 2);
    // Exact equality, because at 48 kHz the tabled numbers are used as they stand; recomputed ones
    // are only held to 1e-9 below.
    EXPECT_EQ(filter.getActiveCoefficients().b0, reference.b0);
    EXPECT_EQ(filter.getActiveCoefficients().a2, reference.a2);

    // The prototype gives the tabled coefficients back at 48 kHz.
    const auto recomputed = SecondOrderIIRFilter::coefficientsFor(prototype, 48000.0);
    EXPECT_NEAR(recomputed.b0, reference.b0, 1e-9);
    EXPECT_NEAR(recomputed.b1, reference.b1, 1e-9);
    EXPECT_NEAR(recomputed.a1, reference.a1, 1e-9);

    filter.prepareToPlay(44100.0, 2);
    const auto& at44k = filter.getActiveCoefficients();
    const auto expected = SecondOrderIIRFilter::coefficientsFor(prototype, 44100.0);
    EXPECT_EQ(at44k.b0, expected.b0);
    // Shows that a second prepareToPlay replaces the 48 kHz coefficients.
    EXPECT_NE(at44k.b0, reference.b0);
}

TEST(LoudnessMeter, KWeightingStaysStableAtLowRates)
{
    for (auto rate : {1000.0, 2000.0, 3000.0, 3500.0, 8000.0})
    {
        Ebu128LoudnessMeter meter;
        meter.prepareToPlay(rate, 1, 100, 10);
        juce::AudioBuffer<float> block(1, 100);
        // A fixed 0.3 radians per sample keeps the tone below Nyquist at each rate: about 48 Hz at
        // 1000 Hz and 382 Hz at 8000 Hz.
        for (int i = 0; i < 100; ++i)
            block.setSample(0, i, 0.5f * std::sin(0.3f * (float) i));
        for (int b = 0; b < (int) rate / 10; ++b)
            meter.processBlock(block);
        const auto loudness = meter.getIntegratedLoudness();
        // Comparisons with NaN are false, so a filter that blows up fails here too.
        EXPECT_TRUE(loudness > -30.0f && loudness < 0.0f) << loudness << " LUFS at " << rate << " Hz";
    }
}
