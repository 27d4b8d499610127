// Renders a fixed stereo signal through a VST3 bundle, hosted by JUCE, into raw float32, and
// compares two such renderings: the same bundle built for two platforms must sound the same.
// Each rendering also saves the instance's state block beside it (OUTPUT.f32.state); a state
// block restored into a new instance and saved again must come back byte for byte, whichever
// platform saved it.
//   ostrel-vst3-render render BUNDLE OUTPUT.f32
//   ostrel-vst3-render compare REFERENCE.f32 OTHER.f32
//   ostrel-vst3-render restore BUNDLE SAVED.state RESAVED.state
//   ostrel-vst3-render same-state REFERENCE.state OTHER.state...
// The signal is made from additions and multiplications alone (no library sine, whose last bit
// may differ between C libraries), so both platforms feed the plug-in the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostStateBlocks.h"
#include "Vst3Bundle.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr int numSamples = 4 * 48000;
constexpr int maximumBlockSize = 1024;
// Odd sizes, a single sample among them, taken in turn.
constexpr int blockSizes[] = {441, 1, 17, 1024, 333, 7, 999, 64, 513};
// The largest difference between the platforms' outputs that still counts as the same sound.
constexpr double tolerance = 1.0e-6;

/** A parabola-shaped periodic wave of amplitude 1 (close to a sine) at the given phase, 0..1. */
double parabolicWave(double phase)
{
    const auto x = 2.0 * phase - 1.0; // -1..1
    return 4.0 * x * (1.0 - std::abs(x));
}

/** Two tones per channel and a little noise, rising from well below to above full scale, so that
    most of it is clipped by a threshold of -6 dB after 3 dB of gain. */
std::vector<float> makeSignal()
{
    std::vector<float> samples((size_t) numSamples * numChannels);
    const double frequencies[numChannels][2] = {{110.0, 1375.0}, {165.0, 2750.0}};
    std::uint32_t noise = 12345u;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        double phases[2] = {0.0, 0.0};
        for (int i = 0; i < numSamples; ++i)
        {
            const auto level = 0.2 + 1.2 * (double) i / numSamples;
            noise = noise * 1664525u + 1013904223u;
            const auto noiseSample = ((double) (noise >> 8) / 16777216.0 - 0.5) * 0.05;
            const auto sample =
                level * (0.7 * parabolicWave(phases[0]) + 0.3 * parabolicWave(phases[1])) + noiseSample;
            samples[(size_t) i * numChannels + (size_t) channel] = (float) sample;
            for (int tone = 0; tone < 2; ++tone)
            {
                phases[tone] += frequencies[channel][tone] / sampleRate;
                if (phases[tone] >= 1.0)
                    phases[tone] -= 1.0;
            }
        }
    }
    return samples;
}

bool writeFile(const juce::String& path, const void* data, size_t size)
{
    const auto file = juce::File(testing_support::buildMachinePath(path.toRawUTF8()));
    file.getParentDirectory().createDirectory();
    if (file.replaceWithData(data, size))
        return true;
    std::fprintf(stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
    return false;
}

bool setParameter(juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(100) == name)
        {
            parameter->setValueNotifyingHost(parameter->getValueForText(text));
            std::printf("%s: %s\n", name.toRawUTF8(), parameter->getCurrentValueAsText().toRawUTF8());
            return true;
        }
    std::fprintf(stderr, "no parameter named %s\n", name.toRawUTF8());
    return false;
}

int render(const char* bundlePath, const char* outputPath)
{
    const auto bundle = host_support::vst3BundleAt(bundlePath);
    auto plugin = host_support::loadVst3(bundle, sampleRate, maximumBlockSize);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "could not load %s\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    // Saturation on, both drives off their defaults, and a threshold the signal is mostly above.
    if (!setParameter(*plugin, "Saturate", "On") || !setParameter(*plugin, "Threshold", "-6 dB") ||
        !setParameter(*plugin, "Input Gain", "+3 dB") ||
        !setParameter(*plugin, "Positive Saturation", "0.6") ||
        !setParameter(*plugin, "Negative Saturation", "1.4"))
        return 1;
    plugin->prepareToPlay(sampleRate, maximumBlockSize);

    const auto input = makeSignal();
    std::vector<float> output(input.size());
    juce::AudioBuffer<float> buffer(numChannels, maximumBlockSize);
    juce::MidiBuffer midi;
    bool thresholdMoved = false;
    for (int start = 0, block = 0; start < numSamples; ++block)
    {
        // Halfway through, the threshold moves as a host's automation would move it.
        if (!thresholdMoved && start >= numSamples / 2)
            thresholdMoved = setParameter(*plugin, "Threshold", "-3 dB");

        const auto size = juce::jmin(blockSizes[block % (int) std::size(blockSizes)], numSamples - start);
        buffer.setSize(numChannels, size, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample(channel, i, input[(size_t) (start + i) * numChannels + (size_t) channel]);
        plugin->processBlock(buffer, midi);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < size; ++i)
                output[(size_t) (start + i) * numChannels + (size_t) channel] = buffer.getSample(channel, i);
        start += size;
    }
    plugin->releaseResources();

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    if (!writeFile(juce::String(outputPath) + ".state", state.getData(), state.getSize()))
        return 1;

    float peak = 0.0f;
    for (auto sample : output)
        peak = std::max(peak, std::abs(sample));
    std::printf("rendered %d samples of %d channels; output peak %.6f, latency %d samples\n", numSamples,
                numChannels, peak, plugin->getLatencySamples());

    return writeFile(outputPath, output.data(), output.size() * sizeof(float)) ? 0 : 1;
}

/** A state block saved by `render` on either platform, loaded into a new instance and saved again. */
int restore(const char* bundlePath, const char* savedPath, const char* resavedPath)
{
    juce::MemoryBlock saved;
    if (!juce::File(testing_support::buildMachinePath(savedPath)).loadFileAsData(saved))
    {
        std::fprintf(stderr, "could not read %s\n", savedPath);
        return 1;
    }
    auto plugin = host_support::loadVst3(host_support::vst3BundleAt(bundlePath), sampleRate, maximumBlockSize);
    if (plugin == nullptr)
        return 1;
    plugin->setStateInformation(saved.getData(), (int) saved.getSize());
    juce::MemoryBlock resaved;
    plugin->getStateInformation(resaved);
    return writeFile(resavedPath, resaved.getData(), resaved.getSize()) ? 0 : 1;
}

/** The plug-in's own blocks inside the host's saved states are the same, byte for byte. */
int sameState(const char* referencePath, const std::vector<const char*>& otherPaths)
{
    auto pluginBlockIn = [](const char* path)
    {
        juce::MemoryBlock hostBlock;
        juce::File(testing_support::buildMachinePath(path)).loadFileAsData(hostBlock);
        return host_support::pluginBlockOf(hostBlock);
    };
    const auto reference = pluginBlockIn(referencePath);
    if (reference.getSize() == 0)
    {
        std::fprintf(stderr, "%s holds no state block of the plug-in\n", referencePath);
        return 1;
    }
    int result = 0;
    for (auto* otherPath : otherPaths)
    {
        const auto other = pluginBlockIn(otherPath);
        const bool same = other == reference;
        std::printf("%s: %zu bytes, %s %s\n", otherPath, other.getSize(),
                    same ? "the same as" : "DIFFERENT from", referencePath);
        result |= same ? 0 : 1;
    }
    return result;
}

bool readSamples(const char* path, std::vector<float>& samples)
{
    juce::MemoryBlock bytes;
    if (!juce::File(testing_support::buildMachinePath(path)).loadFileAsData(bytes) ||
        bytes.getSize() != (size_t) numSamples * numChannels * sizeof(float))
    {
        std::fprintf(stderr, "%s is missing or not a rendering of %d samples of %d channels\n", path,
                     numSamples, numChannels);
        return false;
    }
    samples.resize(bytes.getSize() / sizeof(float));
    bytes.copyTo(samples.data(), 0, bytes.getSize());
    return true;
}

int compare(const char* referencePath, const char* otherPath)
{
    std::vector<float> reference, other;
    if (!readSamples(referencePath, reference) || !readSamples(otherPath, other))
        return 1;

    double largest = 0.0, referencePeak = 0.0;
    size_t where = 0, differing = 0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        if (!std::isfinite(reference[i]) || !std::isfinite(other[i]))
        {
            std::fprintf(stderr, "sample %zu is not a number\n", i);
            return 1;
        }
        const auto difference = std::abs((double) reference[i] - (double) other[i]);
        if (difference > largest)
        {
            largest = difference;
            where = i;
        }
        differing += difference > 0.0 ? 1 : 0;
        referencePeak = std::max(referencePeak, (double) std::abs(reference[i]));
    }
    std::printf("largest difference %.3g at channel %zu, sample %zu (%.9g vs %.9g); %zu of %zu samples "
                "differ; reference peak %.6f\n",
                largest, where % numChannels, where / numChannels, reference[where], other[where], differing,
                reference.size(), referencePeak);
    if (referencePeak < 0.1)
    {
        std::fprintf(stderr, "the reference is nearly silent: nothing was compared\n");
        return 1;
    }
    if (largest > tolerance)
    {
        std::fprintf(stderr, "the renderings differ by more than %g\n", tolerance);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String mode(argc > 1 ? argv[1] : "");
    if (argc == 4 && mode == "render")
        return render(argv[2], argv[3]);
    if (argc == 4 && mode == "compare")
        return compare(argv[2], argv[3]);
    if (argc == 5 && mode == "restore")
        return restore(argv[2], argv[3], argv[4]);
    if (argc >= 4 && mode == "same-state")
        return sameState(argv[2], std::vector<const char*>(argv + 3, argv + argc));
    std::fprintf(stderr,
                 "usage: %s render BUNDLE OUTPUT.f32 | compare REFERENCE.f32 OTHER.f32\n"
                 "       | restore BUNDLE SAVED.state RESAVED.state | same-state REFERENCE.state OTHER.state...\n",
                 argv[0]);
    return 2;
}
