#include <gtest/gtest.h>

#include "EngineReference.h"
#include "LilvHost.h"
#include "SndfileTestFiles.h"
#include "TestSignals.h"

namespace
{
using namespace lv2_testing;

constexpr double sampleRate = 48000.0;

/** Loud enough to clip at every setting, with a drop to silence in the middle. */
juce::AudioBuffer<float> loudSignal(int numSamples = 12000)
{
    auto signal =
        testing_support::makeTestSignal(testing_support::TestSignal::sineSweep, 2, numSamples, sampleRate);
    signal.applyGain(1.6f);
    auto noise =
        testing_support::makeTestSignal(testing_support::TestSignal::whiteNoise, 2, numSamples, sampleRate);
    for (int channel = 0; channel < 2; ++channel)
        signal.addFrom(channel, 0, noise, channel, 0, numSamples, 0.3f);
    signal.clear(numSamples / 2, numSamples / 8);
    return signal;
}

void setControls(Instance& instance, const Settings& settings)
{
    namespace parameters = zorozir_parameters;
    instance.setControl(parameters::threshold.id, settings.threshold);
    instance.setControl(parameters::gain.id, settings.gain);
    instance.setControl(parameters::positive.id, settings.positive);
    instance.setControl(parameters::negative.id, settings.negative);
    instance.setControl(parameters::saturate.id, settings.saturate);
}

juce::AudioBuffer<float> renderThroughLv2(const Settings& settings, const juce::AudioBuffer<float>& input,
                                          BlockOptions options, int maxBlock, const std::vector<int>& blocks,
                                          bool inPlace = false)
{
    World world;
    Instance instance(world, sampleRate, options, maxBlock, inPlace);
    if (!instance.valid())
        return {};
    setControls(instance, settings);
    instance.activate();
    return instance.process(input, blocks);
}
} // namespace

// The same settings through the ports give the engine's output, the delay included, from the
// first sample: the first block starts at the ports' values with no ramp from the defaults.
TEST(Lv2Processing, MatchesTheEngineForEverySetting)
{
    const auto input = loudSignal();
    std::vector<std::pair<const char*, Settings>> cases = {
        {"defaults", {}}, {"threshold -6 dB", {-6.0f}}, {"extremes", {-10.0f, 9.0f, 2.0f, 0.1f, 0.0f}}};
    for (const auto& preset : factory_presets::all)
        cases.emplace_back(preset.name, Settings::of(preset));

    for (const auto& [name, settings] : cases)
    {
        const auto output = renderThroughLv2(settings, input, BlockOptions::fourBytes, 512, {512});
        EXPECT_LE(largestDifference(output, renderWithEngine(settings, input, sampleRate)), 1.0e-6f) << name;
    }
}

// Hosts pass any block length up to their maximum, some none at all, some longer than they said,
// and announce the maximum in integers of either width or not at all.
TEST(Lv2Processing, AnyBlockLengthWithOrWithoutBlockLengthOptions)
{
    const Settings settings{-4.0f, 3.0f, 0.8f, 0.3f, 1.0f};
    const auto input = loudSignal(20000);
    const auto reference = renderWithEngine(settings, input, sampleRate);

    struct Case
    {
        BlockOptions options;
        int announcedMaximum;
        std::vector<int> blocks;
    };
    const Case cases[] = {
        {BlockOptions::fourBytes, 8192, {8192}},
        {BlockOptions::fourBytes, 1024, {1, 2, 3, 1000, 1024, 7}},
        {BlockOptions::eightBytes, 4096, {4096, 1, 333}},
        {BlockOptions::intOfEight, 4096, {4096, 17}},
        {BlockOptions::none, 0, {1}},
        {BlockOptions::none, 0, {8192, 5000}},
        // Longer than announced: cut into parts inside.
        {BlockOptions::fourBytes, 64, {20000}},
    };
    for (const auto& test : cases)
    {
        const auto output =
            renderThroughLv2(settings, input, test.options, test.announcedMaximum, test.blocks);
        EXPECT_LE(largestDifference(output, reference), 1.0e-6f)
            << nameOf(test.options) << ", maximum " << test.announcedMaximum << ", first block "
            << test.blocks[0];
    }
}

TEST(Lv2Processing, InPlaceGivesTheSameOutput)
{
    const Settings settings{-3.0f, 3.5f, 0.6f, 0.2f, 1.0f};
    const auto input = loudSignal();
    const auto outOfPlace = renderThroughLv2(settings, input, BlockOptions::fourBytes, 256, {256, 100});
    const auto inPlace = renderThroughLv2(settings, input, BlockOptions::fourBytes, 256, {256, 100}, true);
    EXPECT_EQ(largestDifference(outOfPlace, inPlace), 0.0f);
}

// Hosts bypass through the lv2:enabled port: the input comes out delayed by the latency, so that
// the track stays aligned with the others.
TEST(Lv2Processing, BypassPlaysTheInputDelayedByTheLatency)
{
    World world;
    Instance instance(world, sampleRate, BlockOptions::fourBytes, 512);
    ASSERT_TRUE(instance.valid());
    instance.setControl("enabled", 0.0f);
    instance.activate();
    const auto input = loudSignal(4096);
    const auto output = instance.process(input, {512, 100});

    const auto latency = engineLatency();
    juce::AudioBuffer<float> delayed(2, input.getNumSamples());
    delayed.clear();
    for (int channel = 0; channel < 2; ++channel)
        delayed.copyFrom(channel, latency, input, channel, 0, input.getNumSamples() - latency);
    EXPECT_EQ(largestDifference(output, delayed), 0.0f);
}

// A host reads the latency port to compensate the delay; it must hold the delay from activation,
// before any audio, and keep it in every run.
TEST(Lv2Processing, ReportsTheLatencyFromActivationOn)
{
    World world;
    Instance instance(world, sampleRate, BlockOptions::none, 0);
    ASSERT_TRUE(instance.valid());
    instance.setControl("latency", -1.0f);
    instance.activate();
    EXPECT_EQ(instance.control("latency"), (float) engineLatency());
    EXPECT_GT(engineLatency(), 0);

    instance.setControl("latency", -1.0f);
    instance.process(juce::AudioBuffer<float>(2, 1), {1});
    EXPECT_EQ(instance.control("latency"), (float) engineLatency());
}

// The meters as numbers: the block's output peak per side in dBFS and the engine's integrated
// loudness in LUFS.
TEST(Lv2Processing, MeterOutputsFollowTheOutput)
{
    World world;
    Instance instance(world, sampleRate, BlockOptions::fourBytes, 4800);
    ASSERT_TRUE(instance.valid());
    instance.activate();

    juce::AudioBuffer<float> silence(2, 4800);
    silence.clear();
    instance.process(silence, {4800});
    EXPECT_EQ(instance.control("peak_left"), -120.0f);
    EXPECT_EQ(instance.control("peak_right"), -120.0f);
    EXPECT_EQ(instance.control("loudness"), -120.0f);

    // Three seconds, the right side quieter than the left.
    auto signal = loudSignal(3 * 48000);
    signal.applyGain(1, 0, signal.getNumSamples(), 0.1f);
    const auto output = instance.process(signal, {4800});
    const auto lastBlock = output.getNumSamples() - 4800;
    for (const auto& [channel, port] : {std::pair{0, "peak_left"}, {1, "peak_right"}})
        EXPECT_NEAR(instance.control(port),
                    juce::Decibels::gainToDecibels(output.getMagnitude(channel, lastBlock, 4800)), 1.0e-4f)
            << port;

    OstrelZorozirAudioProcessor engine;
    engine.setRateAndBufferSizeDetails(sampleRate, 4800);
    engine.prepareToPlay(sampleRate, 4800);
    juce::AudioBuffer<float> silenceFirst(2, 4800 + signal.getNumSamples());
    silenceFirst.clear();
    for (int channel = 0; channel < 2; ++channel)
        silenceFirst.copyFrom(channel, 4800, signal, channel, 0, signal.getNumSamples());
    testing_support::renderInBlocks(engine, silenceFirst, 4800);
    EXPECT_GT(instance.control("loudness"), -120.0f);
    EXPECT_FLOAT_EQ(instance.control("loudness"), engine.loudnessMeter.getIntegratedLoudness());
}

// lv2apply runs any plug-in with only audio and control ports, one frame per run and no features.
TEST(Lv2Processing, Lv2applyWithAThresholdMatchesTheEngine)
{
    const auto folder = juce::File::createTempFile("lv2apply");
    ASSERT_TRUE(folder.createDirectory());
    const auto in = folder.getChildFile("in.wav"), out = folder.getChildFile("out.wav");
    const auto input = loudSignal(6000);
    ASSERT_TRUE(sndfile_testing::writeFile(in, input, (int) sampleRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    juce::ChildProcess lv2apply;
    const juce::String bundleFolder =
        juce::File(OSTREL_LV2_BUNDLE_PATH).getParentDirectory().getFullPathName();
    ASSERT_TRUE(lv2apply.start(juce::StringArray{"env", "LV2_PATH=" + bundleFolder, "lv2apply", "-i",
                                                 in.getFullPathName(), "-o", out.getFullPathName(), "-c",
                                                 "threshold", "-6", OSTREL_LV2_URI}));
    const auto messages = lv2apply.readAllProcessOutput();
    ASSERT_EQ(lv2apply.getExitCode(), 0u) << messages;

    const auto written = sndfile_testing::readFile(out);
    EXPECT_LE(largestDifference(written.audio, renderWithEngine({-6.0f}, input, sampleRate)), 1.0e-6f);
    folder.deleteRecursively();
}
