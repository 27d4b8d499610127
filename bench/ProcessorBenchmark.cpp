// The whole processBlock against JUCE's eight-times oversampler alone (up and down, nothing
// between), at several rates, channel counts and block sizes, and our oversampler alone against
// JUCE's; processBlock with the Listen switch on against it off. Repetitions are randomly interleaved (main
// passes the flag unless the command line sets it), so every ratio compares medians measured side by side
// under the same load.
#include <juce_dsp/juce_dsp.h>

#include <string>
#include <vector>

#include "PluginProcessor.h"
#include "PolyphaseOversampler.h"
#include "RatioReporter.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
struct Setup
{
    double sampleRate;
    int channels;
    int blockSize;

    std::string name() const
    {
        return std::to_string((int) sampleRate) + "Hz/" + (channels == 1 ? "mono" : "stereo") + "/" +
               std::to_string(blockSize);
    }
    /** JUCE's oversampler does not depend on the rate: one reference per layout and block size. */
    std::string referenceName() const
    {
        return "JuceOversampler/" + std::string(channels == 1 ? "mono" : "stereo") + "/" +
               std::to_string(blockSize);
    }
};

constexpr Setup mainSetup{48000.0, 2, 512};
const Setup setups[] = {mainSetup,         {44100.0, 2, 512}, {96000.0, 2, 512},
                        {48000.0, 1, 512}, {48000.0, 2, 64},  {48000.0, 2, 2048}};

/** Above full scale half the time, so that the clipper and the curve really work. */
juce::AudioBuffer<float> testSignal(int channels, int blockSize)
{
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::Random random(42);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i,
                             1.5f * std::sin(0.031f * (float) i + (float) c) + 0.1f * random.nextFloat());
    return buffer;
}

/** moving: the gain changes before every block, so the curve ramps all the time. listening: the
    Listen switch is on (and faded in after the first blocks). */
void chain(benchmark::State& state, Setup setup, bool saturate, bool moving, bool listening)
{
    OstrelZorozirAudioProcessor processor;
    processor.listening = listening;
    processor.outputMeter.stopTimer();
    auto& enable = processor.state.getParameter(parameters::saturate.id);
    enable.setValue(saturate ? 1.0f : 0.0f);
    juce::AudioProcessor::BusesLayout layout;
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet(setup.channels);
    layout.inputBuses.add(channelSet);
    layout.outputBuses.add(channelSet);
    processor.setBusesLayout(layout);
    processor.prepareToPlay(setup.sampleRate, setup.blockSize);
    const auto signal = testSignal(setup.channels, setup.blockSize);
    juce::AudioBuffer<float> buffer(setup.channels, setup.blockSize);
    juce::MidiBuffer midi;

    auto& gain = processor.state.getParameter(parameters::gain.id);
    bool louder = false;

    for (auto _ : state)
    {
        if (moving)
            gain.setValue((louder = !louder) ? 0.6f : 0.4f);
        buffer.makeCopyOf(signal, true);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void juceOversamplerAlone(benchmark::State& state, Setup setup)
{
    juce::dsp::Oversampling<float> oversampler(
        (size_t) setup.channels, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    oversampler.initProcessing((size_t) setup.blockSize);
    const auto signal = testSignal(setup.channels, setup.blockSize);
    juce::AudioBuffer<float> buffer(setup.channels, setup.blockSize);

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

void ourOversamplerAlone(benchmark::State& state, Setup setup)
{
    PolyphaseOversampler oversampler;
    oversampler.prepare(setup.channels, setup.blockSize);
    const auto signal = testSignal(setup.channels, setup.blockSize);
    juce::AudioBuffer<float> buffer(setup.channels, setup.blockSize);

    for (auto _ : state)
    {
        juce::ScopedNoDenormals noDenormals;
        buffer.makeCopyOf(signal, true);
        oversampler.processSamplesUp(buffer.getArrayOfReadPointers(), setup.channels, setup.blockSize);
        benchmark::DoNotOptimize(oversampler.getOversampledChannel(0).even);
        oversampler.processSamplesDown(buffer.getArrayOfWritePointers(), setup.channels);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
}

void clipCurveSaturationOn(benchmark::State& state)
{
    std::vector<float> signal((size_t) mainSetup.blockSize * 8);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 1.5f * std::sin(0.004f * (float) i);
    auto samples = signal;
    clip_curve::Settings settings;
    settings.positiveNormaliser = settings.negativeNormaliser = 1.0f / std::tanh(0.1f);
    for (auto _ : state)
    {
        samples = signal;
        clip_curve::processBlock(samples.data(), (int) samples.size(), settings);
        benchmark::DoNotOptimize(samples.data());
    }
}

template <typename Function, typename... Arguments>
void add(const std::string& name, Function function, Arguments... arguments)
{
    benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
        ->Repetitions(9)
        ->MinTime(0.1)
        ->ReportAggregatesOnly(true);
}

std::vector<RatioReporter::Ratio> registerBenchmarks()
{
    std::vector<RatioReporter::Ratio> ratios;
    std::vector<std::string> references;
    for (const auto& setup : setups)
    {
        if (std::find(references.begin(), references.end(), setup.referenceName()) == references.end())
        {
            references.push_back(setup.referenceName());
            add(setup.referenceName(), juceOversamplerAlone, setup);
        }
        add("ChainSaturationOn/" + setup.name(), chain, setup, true, false, false);
        ratios.push_back({"ChainSaturationOn/" + setup.name(), setup.referenceName(),
                          "processBlock, saturation on, " + setup.name() + " / JUCE oversampler", 0.40,
                          false});
    }

    add("ChainSaturationOff/" + mainSetup.name(), chain, mainSetup, false, false, false);
    ratios.push_back({"ChainSaturationOff/" + mainSetup.name(), mainSetup.referenceName(),
                      "processBlock, saturation off, " + mainSetup.name() + " / JUCE oversampler", 0.40,
                      false});

    add("ChainSaturationOnMoving/" + mainSetup.name(), chain, mainSetup, true, true, false);
    ratios.push_back(
        {"ChainSaturationOnMoving/" + mainSetup.name(), mainSetup.referenceName(),
         "processBlock, saturation on, gain ramping, " + mainSetup.name() + " / JUCE oversampler",
         RatioReporter::noTarget, false});

    add("ChainSaturationOnListening/" + mainSetup.name(), chain, mainSetup, true, false, true);
    ratios.push_back(
        {"ChainSaturationOnListening/" + mainSetup.name(), "ChainSaturationOn/" + mainSetup.name(),
         "processBlock, saturation on, Listen on / Listen off, " + mainSetup.name(), 1.30, false});
    add("ChainSaturationOffListening/" + mainSetup.name(), chain, mainSetup, false, false, true);
    ratios.push_back(
        {"ChainSaturationOffListening/" + mainSetup.name(), "ChainSaturationOff/" + mainSetup.name(),
         "processBlock, saturation off, Listen on / Listen off, " + mainSetup.name(), 1.30, false});

    add("OurOversampler/stereo/512", ourOversamplerAlone, mainSetup);
    ratios.push_back({"OurOversampler/stereo/512", mainSetup.referenceName(),
                      "our oversampler / JUCE oversampler (up and down, stereo, 512)",
                      RatioReporter::noTarget, false});

    add("ClipCurveSaturationOn/4096", clipCurveSaturationOn);
    return ratios;
}
} // namespace

int main(int argc, char** argv)
{
    initialiseInterleaved(argc, argv);
    RatioReporter reporter(registerBenchmarks());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
