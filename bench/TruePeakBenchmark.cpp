// The render tool's true-peak meter against libebur128's own (EBUR128_MODE_TRUE_PEAK, the least the
// library measures true peak with) on the same buffers, with randomly interleaved repetitions; then
// the whole render as a user runs it, against the same render measured with libebur128 itself
// (--reference-meter) and against ffmpeg's 8x soft clipper followed by its loudness meter with true
// peak, each as a process on the same synthesised stereo 48 kHz file, in interleaved rounds.
// Ratios of medians.
//
//   true_peak_benchmark [--minutes N] [--rounds N] [--folder DIR] [Google Benchmark flags]
//   (defaults: 5 minutes, 5 rounds, the temp folder)
#include <ebur128.h>

#include <string>
#include <vector>

#include "ProcessMeasurement.h"
#include "RatioReporter.h"
#include "TruePeakMeter.h"

using namespace process_measurement;

namespace
{
constexpr double sampleRate = 48000.0;

/** Drums, a bass tone and a chord, peaking above full scale (the clipper has work to do). */
float programmeSample(int channel, juce::int64 n, juce::Random& random)
{
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto t = (double) n / sampleRate;
    const auto sinceBeat = std::fmod(t, 0.5);
    const auto bass = 0.3 * std::sin(twoPi * 55.0 * t);
    const auto chord = 0.12 * (std::sin(twoPi * 440.0 * t) + std::sin(twoPi * 554.37 * t + channel) +
                               std::sin(twoPi * 659.26 * t));
    const auto kick = 1.2 * std::exp(-sinceBeat * 18.0) * std::sin(twoPi * 60.0 * sinceBeat);
    const auto hat = 0.25 * std::exp(-std::fmod(t + 0.25, 0.5) * 60.0) * (random.nextDouble() * 2.0 - 1.0);
    return (float) (bass + chord + kick + (channel == 0 ? hat : -hat));
}

/** One minute of the programme, planar and interleaved, for the meters alone. */
struct MeterInput
{
    static constexpr int frames = (int) sampleRate * 60;
    static constexpr int framesPerPiece = 8192; // as the render feeds its meters

    MeterInput()
        : planar(2, frames)
        , interleaved((size_t) frames * 2)
    {
        juce::Random random(3);
        for (int n = 0; n < frames; ++n)
            for (int c = 0; c < 2; ++c)
            {
                const auto x = programmeSample(c, n, random);
                planar.setSample(c, n, x);
                interleaved[(size_t) (2 * n + c)] = x;
            }
    }

    juce::AudioBuffer<float> planar;
    std::vector<float> interleaved;
};

const MeterInput& meterInput()
{
    static const MeterInput input;
    return input;
}

void BM_Libebur128TruePeak(benchmark::State& state)
{
    const auto& input = meterInput();
    for (auto _ : state)
    {
        auto* meter = ebur128_init(2, (unsigned long) sampleRate, EBUR128_MODE_TRUE_PEAK);
        for (int start = 0; start < MeterInput::frames; start += MeterInput::framesPerPiece)
            ebur128_add_frames_float(
                meter, input.interleaved.data() + 2 * start,
                (size_t) juce::jmin(MeterInput::framesPerPiece, MeterInput::frames - start));
        double peak = 0.0;
        ebur128_true_peak(meter, 0, &peak);
        benchmark::DoNotOptimize(peak);
        ebur128_destroy(&meter);
    }
}

void BM_OurTruePeakMeter(benchmark::State& state)
{
    const auto& input = meterInput();
    for (auto _ : state)
    {
        TruePeakMeter meter(2, sampleRate);
        for (int start = 0; start < MeterInput::frames; start += MeterInput::framesPerPiece)
            meter.add(input.planar, start,
                      juce::jmin(MeterInput::framesPerPiece, MeterInput::frames - start));
        benchmark::DoNotOptimize(meter.truePeak(0));
    }
}

BENCHMARK(BM_Libebur128TruePeak)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OurTruePeakMeter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/** The render against libebur128's true peak and against ffmpeg, as processes. */
bool compareWholeRenders(double minutes, int rounds, const juce::File& parent)
{
    const auto folder = parent.getNonexistentChildFile("ostrel-true-peak-benchmark", "");
    if (!folder.createDirectory())
        return false;
    const auto input = folder.getChildFile("programme.wav").getFullPathName().toStdString();
    const auto output = [&](const char* name)
    { return folder.getChildFile(name).getFullPathName().toStdString(); };
    std::printf("synthesising %.1f minutes of stereo 48 kHz audio in %s\n", minutes,
                folder.getFullPathName().toRawUTF8());
    std::fflush(stdout);
    if (!writeProgramme(juce::File(input), sampleRate, minutes, programmeSample))
        return false;

    struct Variant
    {
        const char* name;
        std::vector<std::string> command;
        std::vector<double> seconds, cpu;
    };
    std::vector<Variant> variants{
        {"render", {OSTREL_RENDER_TOOL, input, "-o", output("ours.wav"), "--jobs", "1"}, {}, {}},
        {"render, libebur128 meters",
         {OSTREL_RENDER_TOOL, input, "-o", output("reference.wav"), "--jobs", "1", "--reference-meter"},
         {},
         {}},
        {"ffmpeg",
         {"ffmpeg", "-nostdin", "-y", "-i", input, "-af", "asoftclip=oversample=8,ebur128=peak=true", "-c:a",
          "pcm_s24le", output("ffmpeg.wav")},
         {},
         {}}};

    bool allSucceeded = true;
    std::printf("%-32s %4s %10s %10s\n", "process", "run", "wall s", "cpu s");
    for (int round = 0; round < rounds; ++round)
        for (auto& variant : variants)
        {
            const auto run = runProcess(variant.command);
            allSucceeded = allSucceeded && run.succeeded;
            variant.seconds.push_back(run.seconds);
            variant.cpu.push_back(run.cpuSeconds);
            std::printf("%-32s %4d %10.2f %10.2f%s\n", variant.name, round + 1, run.seconds, run.cpuSeconds,
                        run.succeeded ? "" : "  FAILED");
            std::fflush(stdout);
        }

    const auto audioSeconds = minutes * 60.0;
    std::printf("throughput (audio seconds per second, medians):");
    for (const auto& variant : variants)
        std::printf(" %s %.1f;", variant.name, audioSeconds / median(variant.seconds));
    std::printf("\n");
    const auto length = juce::String(minutes, 1).toStdString() + " min stereo 48 kHz";
    printRatio("throughput render / render with libebur128's meters, " + length,
               median(variants[1].seconds) / median(variants[0].seconds), true, 2.0);
    printRatio("throughput render / ffmpeg asoftclip=oversample=8,ebur128=peak=true, " + length,
               median(variants[2].seconds) / median(variants[0].seconds), true, 2.0);
    std::printf("ratio %-70s %6.3f  (for information)\n", "cpu time render / render with libebur128's meters",
                median(variants[0].cpu) / median(variants[1].cpu));
    // CPU time over all threads: the render measures on threads beside its processing.
    printRatio("cpu time ffmpeg / render (full report), " + length,
               median(variants[2].cpu) / median(variants[0].cpu), true, 3.5);

    folder.deleteRecursively();
    return allSucceeded;
}
} // namespace

int main(int argc, char** argv)
{
    const auto arguments = initialiseInterleaved(argc, argv);

    const juce::StringArray rest(arguments.data() + 1, (int) arguments.size() - 1);
    const auto valueOf = [&](const char* option, const juce::String& fallback)
    {
        const auto at = rest.indexOf(option);
        return at >= 0 && at + 1 < rest.size() ? rest[at + 1] : fallback;
    };
    const auto minutes = valueOf("--minutes", "5").getDoubleValue();
    const auto rounds = juce::jmax(1, valueOf("--rounds", "5").getIntValue());
    const auto folder = juce::File(
        valueOf("--folder", juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName()));

    RatioReporter reporter(
        {{"BM_Libebur128TruePeak", "BM_OurTruePeakMeter",
          "speed of our true-peak meter / libebur128's true peak (1 min stereo 48 kHz)", 8.0, true}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    return compareWholeRenders(minutes, rounds, folder) ? 0 : 1;
}
