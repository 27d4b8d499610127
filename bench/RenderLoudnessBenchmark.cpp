// The render tool's loudness meter against libebur128 in the same mode, on the same minute of
// stereo 48 kHz audio, with randomly interleaved repetitions; ratios of medians. Three uses:
// a render's report (integrated, range, short-term maximum: libebur128 as ProgrammeMeter drove it,
// a 100 ms window read at every step for the short-term estimate), a render with a picture (every
// short-term reading), and a loudness-target trial (integrated loudness alone).
//
//   render_loudness_benchmark [Google Benchmark flags]
#include <ebur128.h>

#include <vector>

#include "LoudnessMeter.h"
#include "RatioReporter.h"

namespace
{
constexpr int sampleRate = 48000;
// 100 ms, or 4800 frames. A minute holds exactly 600 such steps, so runLibebur128 needs no shorter
// last step; a length that is not a multiple would read past the buffer's end.
constexpr int framesPerStep = sampleRate / 10;
constexpr int framesPerPiece = 8192; // as the render feeds its meters

/** A minute of a programme whose loudness swells and falls: chords, a bass and noisy drums. */
struct Programme
{
    static constexpr int frames = sampleRate * 60;

    Programme()
        : planar(2, frames)
        , interleaved((size_t) frames * 2)
    {
        // The fixed seed gives the same noise in every process, so figures from separate runs rest
        // on the same audio.
        juce::Random random(9);
        const auto twoPi = juce::MathConstants<double>::twoPi;
        for (int n = 0; n < frames; ++n)
        {
            const auto t = (double) n / sampleRate;
            // Moves between 0.10 and 1.00 over 23 s, about 20 dB, which gives the loudness range
            // something to measure.
            const auto swell = 0.55 + 0.45 * std::sin(twoPi * t / 23.0);
            // Noise that restarts every half second and has decayed to about 0.001 (e^-7) by the
            // next hit. It is drawn once per frame, outside the channel loop, so both channels get
            // the same drum.
            const auto drum = std::exp(-std::fmod(t, 0.5) * 14.0) * (random.nextDouble() * 2.0 - 1.0);
            for (int c = 0; c < 2; ++c)
            {
                const auto x = swell * (0.3 * std::sin(twoPi * 55.0 * t) +
                                        0.15 * std::sin(twoPi * (440.0 + 110.0 * c) * t) + 0.4 * drum);
                planar.setSample(c, n, (float) x);
                // The same sample in both layouts: our meter reads the planar buffer, libebur128
                // the interleaved one.
                interleaved[(size_t) (2 * n + c)] = (float) x;
            }
        }
    }

    juce::AudioBuffer<float> planar;
    std::vector<float> interleaved;
};

const Programme& programme()
{
    // Built on the first call and then shared, so both meters work on the same samples.
    static const Programme shared;
    return shared;
}

constexpr int everythingMode = EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_HISTOGRAM;

/** libebur128 fed step by step; after each step, `read` reads what it needs. */
template <typename Read>
double runLibebur128(int mode, Read read)
{
    const auto& input = programme();
    auto* meter = ebur128_init(2, sampleRate, mode);
    for (int start = 0; start < Programme::frames; start += framesPerStep)
    {
        // The count is in frames but the pointer moves in floats, hence twice `start` for two
        // channels.
        ebur128_add_frames_float(meter, input.interleaved.data() + 2 * start, framesPerStep);
        read(meter);
    }
    double figure = 0.0;
    ebur128_loudness_global(meter, &figure);
    if ((mode & EBUR128_MODE_LRA) == EBUR128_MODE_LRA)
        ebur128_loudness_range(meter, &figure);
    ebur128_destroy(&meter);
    return figure;
}

double runOurs(LoudnessMeter::Measures measures, bool everyReading)
{
    const auto& input = programme();
    LoudnessMeter meter(2, sampleRate, measures, framesPerStep);
    if (everyReading)
        meter.keepShortTermReadings();
    // 8192 does not divide the minute: 351 full pieces are followed by one of 4608 frames, which
    // jmin cuts to fit.
    for (int start = 0; start < Programme::frames; start += framesPerPiece)
        meter.add(input.planar, start, juce::jmin(framesPerPiece, Programme::frames - start));
    return meter.result().maxShortTermLufs;
}

void BM_Libebur128Report(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runLibebur128(everythingMode,
                                               [](ebur128_state* meter)
                                               {
                                                   double stepLoudness = 0.0;
                                                   // The 100 ms window is exactly the step just added.
                                                   ebur128_loudness_window(meter, 100, &stepLoudness);
                                                   benchmark::DoNotOptimize(stepLoudness);
                                               }));
}

void BM_OurReport(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runOurs(LoudnessMeter::Measures::everything, false));
}

void BM_Libebur128EveryReading(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runLibebur128(everythingMode,
                                               [](ebur128_state* meter)
                                               {
                                                   double shortTerm = 0.0;
                                                   // Short-term loudness spans 3 s, so each of the 600
                                                   // readings covers thirty steps' worth of audio.
                                                   ebur128_loudness_shortterm(meter, &shortTerm);
                                                   benchmark::DoNotOptimize(shortTerm);
                                               }));
}

void BM_OurEveryReading(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runOurs(LoudnessMeter::Measures::everything, true));
}

void BM_Libebur128Integrated(benchmark::State& state)
{
    // The empty reader leaves just the feeding and the final integrated figure in the timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            runLibebur128(EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM, [](ebur128_state*) {}));
}

void BM_OurIntegrated(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runOurs(LoudnessMeter::Measures::integratedOnly, false));
}

// Times are reported per iteration, so benchmarks with different iteration counts can still be
// divided by each other. The median of the nine repetitions is what RatioReporter keeps.
#define OSTREL_LOUDNESS_BENCHMARK(name, iterations)                                                          \
    BENCHMARK(name)                                                                                          \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Iterations(iterations)                                                                             \
        ->Repetitions(9)                                                                                     \
        ->ReportAggregatesOnly(true)

OSTREL_LOUDNESS_BENCHMARK(BM_Libebur128Report, 1);
OSTREL_LOUDNESS_BENCHMARK(BM_OurReport, 4);
OSTREL_LOUDNESS_BENCHMARK(BM_Libebur128EveryReading, 1);
OSTREL_LOUDNESS_BENCHMARK(BM_OurEveryReading, 2);
OSTREL_LOUDNESS_BENCHMARK(BM_Libebur128Integrated, 1);
OSTREL_LOUDNESS_BENCHMARK(BM_OurIntegrated, 4);
} // namespace

int main(int argc, char** argv)
{
    initialiseInterleaved(argc, argv);
    // Each ratio is libebur128's time over ours, so 200 ms against 40 ms gives 5.0 and meets the
    // target of 4.0. The names must match the benchmark functions exactly, or the reporter skips
    // the ratio without a message.
    RatioReporter reporter({
        {"BM_Libebur128Report", "BM_OurReport",
         "speed of our loudness meter / libebur128, a render's report (1 min stereo 48 kHz)", 4.0, true},
        {"BM_Libebur128EveryReading", "BM_OurEveryReading",
         "speed of our loudness meter / libebur128, every short-term reading", RatioReporter::noTarget, true},
        {"BM_Libebur128Integrated", "BM_OurIntegrated",
         "speed of our loudness meter / libebur128, integrated loudness alone", RatioReporter::noTarget,
         true},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A missed target shows in the printed line and leaves the exit code at 0.
    return 0;
}
