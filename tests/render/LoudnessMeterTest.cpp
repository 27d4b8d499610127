// LoudnessMeter against libebur128 itself in the modes ProgrammeMeter uses, on the same audio: the
// integrated loudness, the loudness range and every short-term reading must have the same bits,
// whatever the pieces the audio comes in.
#include <gtest/gtest.h>

#include <ebur128.h>

#include <cstring>
#include <functional>

#include "LoudnessKernels.h"
#include "LoudnessMeter.h"

namespace
{
/** Sample n of a channel at a rate, called in order of n for each channel. */
using Signal = std::function<double(int channel, int n, double rate)>;

juce::AudioBuffer<float> render(const Signal& signal, int channels, double seconds, double rate)
{
    const auto frames = (int) std::lround(seconds * rate);
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < frames; ++n)
            audio.setSample(c, n, (float) signal(c, n, rate));
    return audio;
}

int framesPerReading(double rate)
{
    return (int) std::lround(rate) / 10; // as ProgrammeMeter reads
}

/** Feeds frames in pieces of the given sizes, over and over. */
template <typename Feed>
void inPieces(int frames, std::initializer_list<int> sizes, Feed feed)
{
    for (auto [start, k] = std::pair<int, size_t>(0, 0); start < frames; ++k)
    {
        const auto count = juce::jmin(*(sizes.begin() + k % sizes.size()), frames - start);
        feed(start, count);
        start += count;
    }
}

struct Figures
{
    double integrated = 0.0, range = 0.0, largestShortTerm = -HUGE_VAL;
    std::vector<double> shortTerm;
};

/** libebur128 as ProgrammeMeter drives it: stopping at every reading. */
Figures measureWithLibebur128(const juce::AudioBuffer<float>& audio, double rate,
                              LoudnessMeter::Measures measures)
{
    const auto everything = measures == LoudnessMeter::Measures::everything;
    const auto channels = audio.getNumChannels();
    auto* state =
        ebur128_init((unsigned) channels, (unsigned long) std::lround(rate),
                     everything ? EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_HISTOGRAM
                                : EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM);
    if (channels == 6)
    {
        ebur128_set_channel(state, 3, EBUR128_UNUSED);
        ebur128_set_channel(state, 4, EBUR128_LEFT_SURROUND);
        ebur128_set_channel(state, 5, EBUR128_RIGHT_SURROUND);
    }
    Figures figures;
    const auto step = everything ? framesPerReading(rate) : audio.getNumSamples();
    std::vector<float> interleaved;
    for (int start = 0; start < audio.getNumSamples(); start += step)
    {
        const auto count = juce::jmin(step, audio.getNumSamples() - start);
        interleaved.resize((size_t) (count * channels));
        for (int n = 0; n < count; ++n)
            for (int c = 0; c < channels; ++c)
                interleaved[(size_t) (n * channels + c)] = audio.getSample(c, start + n);
        ebur128_add_frames_float(state, interleaved.data(), (size_t) count);
        if (!everything || count < step)
            continue;
        double reading = -HUGE_VAL;
        if (ebur128_loudness_shortterm(state, &reading) != EBUR128_SUCCESS)
            reading = -HUGE_VAL;
        figures.shortTerm.push_back(reading);
        if (std::isfinite(reading))
            figures.largestShortTerm = juce::jmax(figures.largestShortTerm, reading);
    }
    ebur128_loudness_global(state, &figures.integrated);
    if (everything)
        ebur128_loudness_range(state, &figures.range);
    ebur128_destroy(&state);
    return figures;
}

Figures measureOurs(const juce::AudioBuffer<float>& audio, double rate, LoudnessMeter::Measures measures,
                    bool keepReadings, std::initializer_list<int> pieceSizes)
{
    LoudnessMeter meter(audio.getNumChannels(), rate, measures, framesPerReading(rate));
    if (keepReadings)
        meter.keepShortTermReadings();
    inPieces(audio.getNumSamples(), pieceSizes,
             [&](int start, int count) { meter.add(audio, start, count); });
    const auto result = meter.result();
    return {result.integratedLufs, result.loudnessRangeLu, result.maxShortTermLufs, result.shortTermLufs};
}

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

#define EXPECT_SAME_BITS(ours, reference, what)                                                              \
    EXPECT_EQ(bitsOf(ours), bitsOf(reference))                                                               \
        << what << ": " << juce::String(ours, 17) << " against " << juce::String(reference, 17)

void expectSameAsLibebur128(const juce::AudioBuffer<float>& audio, double rate, const juce::String& what)
{
    using Measures = LoudnessMeter::Measures;
    const auto where =
        what + ", " + juce::String(audio.getNumChannels()) + " channels at " + juce::String(rate) + " Hz";
    const auto reference = measureWithLibebur128(audio, rate, Measures::everything);
    const auto everyReading = measureOurs(audio, rate, Measures::everything, true, {1, 7, 4800, 100000});
    const auto largestOnly = measureOurs(audio, rate, Measures::everything, false, {100000, 4800, 7, 1});

    for (const auto& ours : {everyReading, largestOnly})
    {
        EXPECT_SAME_BITS(ours.integrated, reference.integrated, where + ", integrated");
        EXPECT_SAME_BITS(ours.range, reference.range, where + ", range");
        EXPECT_SAME_BITS(ours.largestShortTerm, reference.largestShortTerm, where + ", short-term maximum");
    }
    ASSERT_EQ(everyReading.shortTerm.size(), reference.shortTerm.size()) << where;
    int differing = 0;
    for (size_t i = 0; i < reference.shortTerm.size() && differing < 5; ++i)
        if (bitsOf(everyReading.shortTerm[i]) != bitsOf(reference.shortTerm[i]))
        {
            ++differing;
            ADD_FAILURE() << where << ", short-term reading " << i << ": "
                          << juce::String(everyReading.shortTerm[i], 17) << " against "
                          << juce::String(reference.shortTerm[i], 17);
        }

    const auto integratedOnly =
        measureOurs(audio, rate, Measures::integratedOnly, false, {7, 100000, 1, 4800});
    EXPECT_SAME_BITS(integratedOnly.integrated,
                     measureWithLibebur128(audio, rate, Measures::integratedOnly).integrated,
                     where + ", integrated alone");
}

double decibels(double db)
{
    return std::pow(10.0, db / 20.0);
}

double sineAt(double frequency, int n, double rate)
{
    return std::sin(juce::MathConstants<double>::twoPi * frequency * n / rate);
}

/** Noise whose level steps every few seconds: the relative gate and the range have work to do,
    and the last step falls below the absolute gate. Each channel at its own level. */
Signal noiseInSteps(int seed)
{
    auto random = std::make_shared<juce::Random>(seed);
    return [random](int channel, int n, double rate)
    {
        const double levels[] = {-20.0, -32.0, -26.0, -45.0, -23.0, -80.0};
        const auto step = (size_t) (n / (int) (rate * 2.5)) % std::size(levels);
        return decibels(levels[step] - 3.0 * channel) * (random->nextDouble() * 2.0 - 1.0);
    };
}

/** A sine at a whole multiple of 10 Hz: every 100 ms the same, and its many different samples
    round to float with errors that cancel. */
double sineOf100ms(int n, double rate)
{
    return sineAt(1010.0, n, rate);
}

/** The energy of libebur128's 400 ms blocks for that sine at amplitude 1. */
double blockEnergyOfUnitSine(double rate)
{
    auto* state = ebur128_init(1, (unsigned long) rate, EBUR128_MODE_M);
    const auto sine = render([](int, int n, double r) { return sineOf100ms(n, r); }, 1, 1.0, rate);
    ebur128_add_frames_float(state, sine.getReadPointer(0), (size_t) sine.getNumSamples());
    double momentary = 0.0;
    ebur128_loudness_momentary(state, &momentary);
    ebur128_destroy(&state);
    return std::pow(10.0, (momentary + 0.691) / 10.0);
}

/** A steady sine on every channel whose blocks' energy is a bin's edge, to a few parts in a
    billion: each block falls on one side or the other as its last bits say. */
Signal sineOnEdge(double edgeLufs, int channels, double rate)
{
    const auto energy = std::pow(10.0, (edgeLufs + 0.691) / 10.0) / channels;
    const auto amplitude = std::sqrt(energy / blockEnergyOfUnitSine(rate));
    return [amplitude](int, int n, double r) { return amplitude * sineOf100ms(n, r); };
}
} // namespace

TEST(LoudnessMeter, FiguresHaveLibebur128sBits)
{
    struct Case
    {
        const char* name;
        int channels;
        double rate, seconds;
        Signal signal;
    };
    const auto silence = [](int, int, double) { return 0.0; };
    const auto steadyTone = [](int channel, int n, double rate)
    { return decibels(-23.0) * sineAt(997.0 + 200.0 * channel, n, rate); };
    const auto fullScale = [](int channel, int n, double rate)
    { return sineAt(440.0 * (channel + 1), n, rate) >= 0.0 ? 1.0 : -1.0; };
    // A second of loud noise, then silence: the filter's tail decays through the numbers whose
    // squares are subnormal, down to where flush-to-zero ends it.
    auto random = std::make_shared<juce::Random>(11);
    const auto loudThenSilent = [random](int, int n, double rate)
    { return n < (int) rate ? 0.7 * (random->nextDouble() * 2.0 - 1.0) : 0.0; };
    // Subnormal floats, steady and then gone.
    const auto tiny = [random](int channel, int n, double rate)
    { return n < (int) (2.5 * rate) ? (channel + 1) * 1.0e-39 * (random->nextDouble() * 2.0 - 1.0) : 0.0; };

    const Case cases[] = {
        {"silence", 2, 48000.0, 5.0, silence},
        {"steady tone", 2, 44100.0, 10.0, steadyTone},
        {"noise in steps", 1, 48000.0, 16.0, noiseInSteps(1)},
        {"noise in steps", 2, 44100.0, 16.0, noiseInSteps(2)},
        {"noise in steps", 6, 96000.0, 8.0, noiseInSteps(3)},
        {"noise in steps", 2, 192000.0, 8.0, noiseInSteps(4)},
        {"noise in steps", 2, 22050.0, 16.0, noiseInSteps(5)},
        {"noise in steps", 1, 8000.0, 16.0, noiseInSteps(6)},
        {"noise in steps (readings between 100 ms steps)", 2, 11025.0, 16.0, noiseInSteps(7)},
        {"noise in steps (rings of 31 and 5 steps)", 6, 44104.0, 8.0, noiseInSteps(8)},
        {"sine on the absolute gate", 2, 48000.0, 8.0, sineOnEdge(-70.0, 2, 48000.0)},
        {"sine on a bin's edge", 1, 44100.0, 8.0, sineOnEdge(-23.0, 1, 44100.0)},
        {"loud, then silent", 2, 48000.0, 8.0, loudThenSilent},
        {"loud, then silent", 6, 192000.0, 6.0, loudThenSilent},
        {"tiny", 2, 44100.0, 6.0, tiny},
        {"full scale", 2, 48000.0, 6.0, fullScale},
        {"full scale", 6, 8000.0, 6.0, fullScale},
    };
    for (const auto& c : cases)
        expectSameAsLibebur128(render(c.signal, c.channels, c.seconds, c.rate), c.rate, c.name);
}

TEST(LoudnessMeter, MeasuresWhereLibebur128Does)
{
    struct Case
    {
        int channels;
        double rate;
    };
    for (const auto c : {Case{0, 48000.0}, Case{65, 48000.0}, Case{64, 1000.0}, Case{2, 15.0}, Case{2, 16.0},
                         Case{1, 2822400.0}, Case{1, 2822401.0}})
    {
        auto* state =
            ebur128_init((unsigned) c.channels, (unsigned long) c.rate,
                         EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_HISTOGRAM);
        EXPECT_EQ(LoudnessMeter(c.channels, c.rate, LoudnessMeter::Measures::everything).isMeasuring(),
                  state != nullptr)
            << c.channels << " channels at " << c.rate << " Hz";
        if (state != nullptr)
            ebur128_destroy(&state);
    }
}

TEST(LoudnessKernels, SubnormalSumsSurviveSilenceAsInLibebur128)
{
    // libebur128 adds squares with flush-to-zero off: a running sum below the smallest normal
    // double stays what it is when silence (squares of 0) is added to it, though the kernel
    // filters with flush-to-zero on. Stereo silence, after a tail whose last squares were
    // subnormal: the prefix and a window's sum hold subnormals, and the ring holds some.
    const int frames = 64;
    std::vector<float> silence(frames, 0.0f);
    const float* input[] = {silence.data(), silence.data()};
    std::vector<double> filterState(8, 0.0), prefix{4.0e-310, 0.0}, pieceSum(2, 0.0);
    std::vector<double> ring(frames * 2, 0.0), windowSums(4, 0.0);
    ring[0] = 3.0e-320;
    ring[3] = 5.0e-321;

    loudness_kernels::Segment segment;
    segment.numFrames = frames;
    segment.input = input;
    segment.filterState = filterState.data();
    segment.prefix = prefix.data();
    segment.pieceSum = pieceSum.data();
    segment.ring = ring.data();
    segment.windowSums = windowSums.data();
    segment.numWindows = 1;
    loudness_kernels::Scratch scratch(frames, 2);
    loudness_kernels::measure(loudness_kernels::kWeighting(48000), segment, scratch);

    EXPECT_EQ(prefix[0], 4.0e-310);
    EXPECT_EQ(windowSums[0], 3.0e-320);
    EXPECT_EQ(windowSums[1], 5.0e-321);
}
