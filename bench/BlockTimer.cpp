// processBlock's time per block at 48 kHz stereo, 512- and 64-sample blocks, saturation on and
// off: a program of our own rather than a Google Benchmark, so that it builds for Windows as well
// (Debian has no MinGW build of Google Benchmark). bench/windows_against_linux.sh runs the Linux
// and the Windows build of it on one machine, in alternating rounds.
//   block_timer [--runs N]
// Prints a line per case: its name and the median time of one block, in nanoseconds.
//
// Each run times one second of audio (the same blocks on every platform) by the steady clock; the
// figure is the median of the runs. A run of a millisecond or two on one thread is CPU time unless
// the thread was interrupted, and the median leaves those runs out; the CPU clocks would not do,
// as under Wine they move in steps of 10 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PluginProcessor.h"
#include "ZorozirParameters.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int channels = 2;

struct Case
{
    int blockSize;
    bool saturate;

    std::string name() const
    {
        return "48kHz/stereo/" + std::to_string(blockSize) + "/saturation-" + (saturate ? "on" : "off");
    }
};

const Case cases[] = {{512, true}, {512, false}, {64, true}, {64, false}};

/** Above full scale half the time, so that the clipper and the curve really work. */
juce::AudioBuffer<float> testSignal(int blockSize)
{
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::Random random(42);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(c, i,
                             1.5f * std::sin(0.031f * (float) i + (float) c) + 0.1f * random.nextFloat());
    return buffer;
}

/** Median nanoseconds per block over `runs` runs of one second of audio each, after a few runs
    that warm the caches and the processor's filters. */
double medianNanosecondsPerBlock(const Case& c, int runs)
{
    OstrelZorozirAudioProcessor processor;
    processor.outputMeter.stopTimer();
    processor.state.getParameter(zorozir_parameters::saturate.id).setValue(c.saturate ? 1.0f : 0.0f);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    processor.setBusesLayout(layout);
    processor.prepareToPlay(sampleRate, c.blockSize);

    const auto signal = testSignal(c.blockSize);
    juce::AudioBuffer<float> buffer(channels, c.blockSize);
    juce::MidiBuffer midi;
    const int blocksPerRun = (int) sampleRate / c.blockSize;

    constexpr int warmUpRuns = 5;
    std::vector<double> perBlock;
    for (int run = 0; run < warmUpRuns + runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < blocksPerRun; ++block)
        {
            buffer.makeCopyOf(signal, true);
            processor.processBlock(buffer, midi);
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (run >= warmUpRuns)
            perBlock.push_back(std::chrono::duration<double, std::nano>(elapsed).count() / blocksPerRun);
    }
    // The output is read, so that no block can be left out.
    if (buffer.getSample(0, 0) != buffer.getSample(0, 0))
        std::puts("NaN");

    std::nth_element(perBlock.begin(), perBlock.begin() + runs / 2, perBlock.end());
    return perBlock[(size_t) runs / 2];
}
} // namespace

int main(int argc, char** argv)
{
    int runs = 101;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            runs = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "usage: block_timer [--runs N]\n");
            return 2;
        }
    }
    for (const auto& c : cases)
        std::printf("%s %.1f\n", c.name().c_str(), medianNanosecondsPerBlock(c, runs));
    return 0;
}
