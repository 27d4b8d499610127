// Ebu128LoudnessMeter::processBlock against libebur128 (EBUR128_MODE_I) on the same ten minutes
// of stereo 48 kHz audio, fed in blocks of 1024 frames.
#include <ebur128.h>

#include <vector>

#include "Ebu128LoudnessMeter.h"
#include "RatioReporter.h"

namespace
{
constexpr int sampleRate = 48000;
constexpr int blockSize = 1024;
constexpr int numBlocks = 10 * 60 * sampleRate / blockSize;

struct Signal
{
    Signal()
        : planar(2, blockSize * 16)
        , interleaved((size_t) blockSize * 16 * 2)
    {
        // Sixteen distinct blocks of noise-modulated tones, cycled over the ten minutes.
        juce::Random random(5);
        for (int i = 0; i < planar.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
            {
                const auto x =
                    0.3f * std::sin(0.013f * (float) i * (float) (c + 1)) + 0.1f * random.nextFloat();
                planar.setSample(c, i, x);
                interleaved[(size_t) (2 * i + c)] = x;
            }
    }
    juce::AudioBuffer<float> planar;
    std::vector<float> interleaved;
};

const Signal& signal()
{
    static const Signal s;
    return s;
}

void BM_OurLoudnessMeter(benchmark::State& state)
{
    const auto& s = signal();
    for (auto _ : state)
    {
        Ebu128LoudnessMeter meter;
        meter.prepareToPlay(sampleRate, 2, blockSize, 30);
        for (int b = 0; b < numBlocks; ++b)
        {
            const juce::AudioBuffer<float> block(const_cast<float* const*>(s.planar.getArrayOfReadPointers()),
                                                 2, (b % 16) * blockSize, blockSize);
            meter.processBlock(block);
        }
        benchmark::DoNotOptimize(meter.getIntegratedLoudness());
    }
}

void BM_Libebur128(benchmark::State& state)
{
    const auto& s = signal();
    for (auto _ : state)
    {
        auto* meter = ebur128_init(2, sampleRate, EBUR128_MODE_I);
        for (int b = 0; b < numBlocks; ++b)
            ebur128_add_frames_float(meter, s.interleaved.data() + (size_t) ((b % 16) * blockSize * 2),
                                     blockSize);
        double loudness = 0.0;
        ebur128_loudness_global(meter, &loudness);
        benchmark::DoNotOptimize(loudness);
        ebur128_destroy(&meter);
    }
}

BENCHMARK(BM_Libebur128)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OurLoudnessMeter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"BM_Libebur128", "BM_OurLoudnessMeter", "speed of our loudness meter / libebur128 (10 min stereo)",
         1.0, true},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
