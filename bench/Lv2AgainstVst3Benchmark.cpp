// The LV2 against the VST3, each loaded from its built bundle as hosts load it: the LV2 through
// lilv by URI and run with lilv_instance_run, as lilv hosts run it; the VST3 through JUCE's VST3
// hosting, under the callback lock as JUCE's player takes it. The LV2 is also run through JUCE's
// LV2 hosting, so that one figure has the same host code on both sides. Every contender gets the
// same stereo 48 kHz noise in the same blocks at the same settings, prepared for that block length;
// before anything is timed their outputs must agree, or the figures would compare different work.
// Repetitions are randomly interleaved; ratios of median CPU time per block, the audio thread's.
//
//   lv2_vst3_benchmark [Google Benchmark flags]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "LilvHost.h"
#include "RatioReporter.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
constexpr double sampleRate = 48000.0;
const int blockLengths[] = {512, 64};

/** Parameter values in real units, as an LV2 host writes them to the control ports. */
struct Settings
{
    const char* name;
    float threshold, gain, positive, negative;
};

const Settings defaults{"defaults", parameters::threshold.defaultValue, parameters::gain.defaultValue,
                        parameters::positive.defaultValue, parameters::negative.defaultValue};
const Settings saturating{"saturating", -6.0f, 6.0f, 2.0f, 2.0f};
const Settings allSettings[] = {defaults, saturating};

/** One second of stereo noise that peaks above full scale, so the clipper and the curve work. */
const juce::AudioBuffer<float>& noise()
{
    static const auto buffer = []
    {
        juce::AudioBuffer<float> signal(2, (int) sampleRate);
        juce::Random random(11);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                signal.setSample(channel, i, 1.4f * (2.0f * random.nextFloat() - 1.0f));
        return signal;
    }();
    return buffer;
}

/** A plug-in in a host, fed block after block of the noise, going round it; every contender starts
    at its beginning, so all of them see the same blocks. */
class Contender
{
public:
    explicit Contender(int blockLengthToRun)
        : blockLength(blockLengthToRun)
    {
    }
    virtual ~Contender() = default;

    virtual bool loaded() const = 0;

    /** One host block: the next noise in the host's input buffers, then the plug-in's call. */
    void processNextBlock()
    {
        if (position + blockLength > noise().getNumSamples())
            position = 0;
        process(noise().getReadPointer(0, position), noise().getReadPointer(1, position));
        position += blockLength;
    }

    /** The last block's output. */
    virtual const float* output(int channel) const = 0;

    const int blockLength;

protected:
    virtual void process(const float* left, const float* right) = 0;

private:
    int position = 0;
};

/** The LV2 instantiated by lilv from the bundle, with the block length announced as the
    buf-size extension says, its ports connected once, as lilv hosts do. */
class LilvContender final : public Contender
{
public:
    LilvContender(lv2_testing::World& world, const Settings& settings, int blockLengthToRun)
        : Contender(blockLengthToRun)
        , instance(world, sampleRate, lv2_testing::BlockOptions::fourBytes, blockLengthToRun)
        , inLeft((size_t) blockLengthToRun)
        , inRight((size_t) blockLengthToRun)
        , outLeft((size_t) blockLengthToRun)
        , outRight((size_t) blockLengthToRun)
    {
        if (!instance.valid())
            return;
        instance.setControl(parameters::threshold.id, settings.threshold);
        instance.setControl(parameters::gain.id, settings.gain);
        instance.setControl(parameters::positive.id, settings.positive);
        instance.setControl(parameters::negative.id, settings.negative);
        connect(world, "in_left", inLeft.data());
        connect(world, "in_right", inRight.data());
        connect(world, "out_left", outLeft.data());
        connect(world, "out_right", outRight.data());
        instance.activate();
    }

    bool loaded() const override { return instance.valid() && connectedAudioPorts == 4; }
    const float* output(int channel) const override
    {
        return channel == 0 ? outLeft.data() : outRight.data();
    }

private:
    void connect(lv2_testing::World& world, const char* symbol, float* buffer)
    {
        auto* name = lilv_new_string(world.get(), symbol);
        if (const auto* port = lilv_plugin_get_port_by_symbol(world.plugin(), name))
        {
            lilv_instance_connect_port(instance.get(), lilv_port_get_index(world.plugin(), port), buffer);
            ++connectedAudioPorts;
        }
        lilv_node_free(name);
    }

    void process(const float* left, const float* right) override
    {
        const auto bytes = (size_t) blockLength * sizeof(float);
        std::memcpy(inLeft.data(), left, bytes);
        std::memcpy(inRight.data(), right, bytes);
        lilv_instance_run(instance.get(), (uint32_t) blockLength);
    }

    lv2_testing::Instance instance;
    std::vector<float> inLeft, inRight, outLeft, outRight;
    int connectedAudioPorts = 0;
};

/** Either bundle through JUCE's hosting, processed in place as JUCE's player does. */
class JuceHostedContender final : public Contender
{
public:
    JuceHostedContender(std::unique_ptr<juce::AudioPluginInstance> pluginToRun, const Settings& settings,
                        int blockLengthToRun)
        : Contender(blockLengthToRun)
        , plugin(std::move(pluginToRun))
        , buffer(2, blockLengthToRun)
    {
        if (plugin == nullptr)
            return;
        plugin->setPlayConfigDetails(2, 2, sampleRate, blockLengthToRun);
        plugin->prepareToPlay(sampleRate, blockLengthToRun);
        // Texts in real units, read by the plug-in's own parameters (the VST3) or the host's
        // mapping of the port's range (the LV2). After preparing: JUCE's LV2 host replaces its
        // instance then, restoring the state saved from the old one, which values set earlier
        // had not reached yet.
        settingsApplied = set(parameters::threshold.name, settings.threshold) &&
                          set(parameters::gain.name, settings.gain) &&
                          set(parameters::positive.name, settings.positive) &&
                          set(parameters::negative.name, settings.negative);
    }

    ~JuceHostedContender() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    bool loaded() const override
    {
        return plugin != nullptr && settingsApplied && plugin->getTotalNumInputChannels() == 2 &&
               plugin->getTotalNumOutputChannels() == 2;
    }
    const float* output(int channel) const override { return buffer.getReadPointer(channel); }

private:
    bool set(const char* name, float value)
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName(100) == name)
            {
                parameter->setValue(parameter->getValueForText(juce::String(value)));
                return true;
            }
        return false;
    }

    void process(const float* left, const float* right) override
    {
        buffer.copyFrom(0, 0, left, blockLength);
        buffer.copyFrom(1, 0, right, blockLength);
        const juce::ScopedLock lock(plugin->getCallbackLock());
        plugin->processBlock(buffer, midi);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    bool settingsApplied = false;
};

std::unique_ptr<juce::AudioPluginInstance> loadVst3(int blockLength)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, OSTREL_VST3_BUNDLE_PATH);
    juce::String error;
    return descriptions.isEmpty()
               ? nullptr
               : format.createInstanceFromDescription(*descriptions[0], sampleRate, blockLength, error);
}

/** As an LV2 host finds it: by URI, after scanning the folder that holds the bundle. */
std::unique_ptr<juce::AudioPluginInstance> loadLv2ThroughJuce(int blockLength)
{
    juce::LV2PluginFormat format;
    const auto bundleFolder = juce::File(OSTREL_LV2_BUNDLE_PATH).getParentDirectory();
    format.searchPathsForPlugins(juce::FileSearchPath(bundleFolder.getFullPathName()), false, false);
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, OSTREL_LV2_URI);
    juce::String error;
    return descriptions.isEmpty()
               ? nullptr
               : format.createInstanceFromDescription(*descriptions[0], sampleRate, blockLength, error);
}

/** The three contenders for one setting and block length. */
struct Case
{
    Settings settings;
    int blockLength;
    std::unique_ptr<Contender> vst3, lv2, lv2ThroughJuce;

    std::string name(const char* contender) const
    {
        return std::string(contender) + "/" + settings.name + "/" + std::to_string(blockLength);
    }
    std::vector<Contender*> contenders() const { return {vst3.get(), lv2.get(), lv2ThroughJuce.get()}; }
};

/** Largest differences of each LV2's output from the VST3's (lilv's, then JUCE's LV2 host's) over
    blocks after the first second: the VST3's parameters arrive as changes, which the processor
    ramps to, while the LV2 starts at its ports' values. */
std::pair<float, float> largestDifferences(const Case& c)
{
    const auto warmUpBlocks = (int) sampleRate / c.blockLength + 1;
    const auto comparedBlocks = 2 * warmUpBlocks;
    const auto largestFrom = [&c](const Contender& lv2, float largest)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < c.blockLength; ++i)
                largest = juce::jmax(largest, std::abs(lv2.output(channel)[i] - c.vst3->output(channel)[i]));
        return largest;
    };
    std::pair<float, float> largest{0.0f, 0.0f};
    for (int block = 0; block < warmUpBlocks + comparedBlocks; ++block)
    {
        for (auto* contender : c.contenders())
            contender->processNextBlock();
        if (block >= warmUpBlocks)
            largest = {largestFrom(*c.lv2, largest.first), largestFrom(*c.lv2ThroughJuce, largest.second)};
    }
    return largest;
}

void runBlocks(benchmark::State& state, Contender* contender)
{
    for (auto _ : state)
    {
        contender->processNextBlock();
        benchmark::DoNotOptimize(contender->output(0));
        benchmark::ClobberMemory();
    }
}

void add(const std::string& name, Contender* contender)
{
    benchmark::RegisterBenchmark(name.c_str(), runBlocks, contender)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->MinTime(0.1)
        ->ReportAggregatesOnly(true);
}
} // namespace

int main(int argc, char** argv)
{
    // Nothing here opens a window. Without a display named, every copy of JUCE in the process (the
    // host's and each plug-in's) would try :0, where another program's X server may come and go
    // and take this process with it.
    const auto* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0)
        setenv("DISPLAY", "none", 1);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    initialiseInterleaved(argc, argv);

    lv2_testing::World world;
    if (world.plugin() == nullptr)
    {
        std::fprintf(stderr, "no LV2 plug-in %s in %s\n", OSTREL_LV2_URI, OSTREL_LV2_BUNDLE_PATH);
        return 1;
    }

    std::vector<Case> cases;
    for (const auto& settings : allSettings)
        for (const auto blockLength : blockLengths)
        {
            Case c{settings, blockLength, {}, {}, {}};
            c.vst3 = std::make_unique<JuceHostedContender>(loadVst3(blockLength), settings, blockLength);
            c.lv2 = std::make_unique<LilvContender>(world, settings, blockLength);
            c.lv2ThroughJuce =
                std::make_unique<JuceHostedContender>(loadLv2ThroughJuce(blockLength), settings, blockLength);
            cases.push_back(std::move(c));
        }

    std::vector<RatioReporter::Ratio> ratios;
    bool agree = true;
    for (const auto& c : cases)
    {
        if (!c.vst3->loaded() || !c.lv2->loaded() || !c.lv2ThroughJuce->loaded())
        {
            std::fprintf(stderr, "a plug-in did not load or took no settings (%s)\n", c.name("").c_str() + 1);
            return 1;
        }
        const auto [lilv, juceHost] = largestDifferences(c);
        std::printf("outputs %-16s largest difference from the VST3's: LV2 through lilv %.2g, through "
                    "JUCE %.2g\n",
                    c.name("").c_str() + 1, (double) lilv, (double) juceHost);
        agree = agree && lilv <= 1.0e-5f && juceHost <= 1.0e-5f;

        const auto vst3 = c.name("Vst3/JuceHost"), lv2 = c.name("Lv2/Lilv"), lv2Juce = c.name("Lv2/JuceHost");
        add(vst3, c.vst3.get());
        add(lv2, c.lv2.get());
        add(lv2Juce, c.lv2ThroughJuce.get());
        const auto setup = std::string(c.settings.name) + ", stereo 48 kHz, " + std::to_string(c.blockLength);
        ratios.push_back({lv2, vst3, "cpu per block LV2 through lilv / VST3, " + setup, 1.05, false});
        ratios.push_back({lv2Juce, vst3, "cpu per block LV2 / VST3, both through JUCE's hosting, " + setup,
                          RatioReporter::noTarget, false});
    }
    if (!agree)
    {
        std::fprintf(stderr, "the LV2 and the VST3 process differently: their costs are not comparable\n");
        return 1;
    }
    std::fflush(stdout);

    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
