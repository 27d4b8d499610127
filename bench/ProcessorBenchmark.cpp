// The whole processBlock against the oversampler alone (up and down, nothing between), at
// 48 kHz, stereo, 512-sample blocks.
#include <juce_dsp/juce_dsp.h>

#include "PluginProcessor.h"
#include "RatioReporter.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::Random random(42);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i,
                             1.5f * std::sin(0.031f * (float) i + (float) c) + 0.1f * random.nextFloat());
    return buffer;
}

void chain(benchmark::State& state, bool saturate)
{
    OstrelZorozirAudioProcessor processor;
    auto& enable = processor.state.getParameter(parameters::saturate.id);
    enable.setValue(saturate ? 1.0f : 0.0f);
    processor.prepareToPlay(48000.0, blockSize);
    const auto signal = testSignal();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf(signal, true);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void BM_ChainSaturationOn(benchmark::State& state)
{
    chain(state, true);
}
void BM_ChainSaturationOff(benchmark::State& state)
{
    chain(state, false);
}

void BM_OversamplerAlone(benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler(
        2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    oversampler.initProcessing(blockSize);
    const auto signal = testSignal();
    juce::AudioBuffer<float> buffer(2, blockSize);

    for (auto _ : state)
    {
        juce::ScopedNoDenormals noDenormals;
        buffer.makeCopyOf(signal, true);
        juce::dsp::AudioBlock<float> block(buffer);
        auto up = oversampler.processSamplesUp(block);
        benchmark::DoNotOptimize(up.getChannelPointer(0));
        oversampler.processSamplesDown(block);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void BM_ClipCurveSaturationOn(benchmark::State& state)
{
    std::vector<float> samples(blockSize * 8);
    clip_curve::Settings settings;
    settings.positiveNormaliser = settings.negativeNormaliser = 1.0f / std::tanh(0.1f);
    for (auto _ : state)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 1.5f * std::sin(0.004f * (float) i);
        clip_curve::processBlock(samples.data(), (int) samples.size(), settings);
        benchmark::DoNotOptimize(samples.data());
    }
}

void BM_ScalarStdTanh(benchmark::State& state)
{
    std::vector<float> samples(blockSize * 8);
    for (auto _ : state)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 1.5f * std::sin(0.004f * (float) i);
        for (auto& x : samples)
            x = std::tanh(x * 0.1f);
        benchmark::DoNotOptimize(samples.data());
    }
}

// Interleaved repetitions: each benchmark runs several times, alternating with the others.
BENCHMARK(BM_OversamplerAlone)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChainSaturationOn)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChainSaturationOff)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ClipCurveSaturationOn)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScalarStdTanh)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"BM_ChainSaturationOn", "BM_OversamplerAlone", "processBlock (saturation on) / oversampler alone",
         1.25, false},
        {"BM_ChainSaturationOff", "BM_OversamplerAlone", "processBlock (saturation off) / oversampler alone",
         1.10, false},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
