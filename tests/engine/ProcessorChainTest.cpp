#include <gtest/gtest.h>

#include <limits>

#include <juce_dsp/juce_dsp.h>

#include "BlockRendering.h"
#include "ParameterHelpers.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"
#include "TestSignals.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;
using testing_support::renderInBlocks;
using testing_support::setRanged;

namespace
{

juce::AudioBuffer<float> constant(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, samples);
    return buffer;
}

struct EnvelopeRecorder : OutputAudioListener
{
    void updateOutput(juce::AudioBuffer<float>& buffer, int numSamples) override
    {
        blockSizes.add(numSamples);
        for (int i = 0; i < numSamples; ++i)
            values.add(buffer.getSample(0, i));
    }
    juce::Array<int> blockSizes;
    juce::Array<float> values;
};

struct LatencyChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        latencyChanges += details.latencyChanged ? 1 : 0;
    }
    int latencyChanges = 0;
};

struct ChainFixture : ::testing::Test
{
    ChainFixture() { processor.prepareToPlay(48000.0, 512); }
    OstrelZorozirAudioProcessor processor;
};

/** The chain's audio path as it was built on JUCE's oversampler: up, the curve on every
    oversampled sample, down, full-scale limit. The reference for our own oversampler. */
juce::AudioBuffer<float> renderWithJucesOversampler(const juce::AudioBuffer<float>& input,
                                                    const clip_curve::Settings& settings, int blockSize)
{
    juce::dsp::Oversampling<float> oversampler((size_t) input.getNumChannels(), 3,
                                               juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                               true, false);
    oversampler.initProcessing((size_t) blockSize);
    juce::AudioBuffer<float> output(input);
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> view(output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        juce::dsp::AudioBlock<float> block(view);
        auto oversampled = oversampler.processSamplesUp(block);
        for (size_t c = 0; c < oversampled.getNumChannels(); ++c)
            clip_curve::processBlock(oversampled.getChannelPointer(c), (int) oversampled.getNumSamples(),
                                     settings);
        oversampler.processSamplesDown(block);
        for (int c = 0; c < view.getNumChannels(); ++c)
            juce::FloatVectorOperations::clip(view.getWritePointer(c), view.getReadPointer(c), -1.0f, 1.0f,
                                              n);
    }
    return output;
}
} // namespace

TEST_F(ChainFixture, ReportsTheOversamplersTruncatedLatency)
{
    juce::dsp::Oversampling<float> reference(
        2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing(512);
    EXPECT_EQ(processor.getLatencySamples(), (int) reference.getLatencyInSamples());
    EXPECT_EQ(processor.getLatencySamples(), 64);

    LatencyChangeCounter counter;
    processor.addListener(&counter);
    for (auto rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        processor.prepareToPlay(rate, 512);
        EXPECT_EQ(processor.getLatencySamples(), 64) << rate;
    }
    EXPECT_EQ(counter.latencyChanges, 0) << "an unchanged latency is not reported again";
    processor.removeListener(&counter);
}

TEST(ProcessorChain, OutputMatchesTheChainOnJucesOversampler)
{
    using testing_support::TestSignal;
    struct Settings
    {
        float saturate, thresholdDb, gainDb, positive, negative;
    };
    const Settings settingsCases[] = {
        {1.0f, 0.0f, 0.0f, 0.1f, 0.1f}, {0.0f, -6.0f, 9.0f, 0.1f, 0.1f}, {1.0f, -3.0f, 6.0f, 2.0f, 0.4f}};
    float worst = 0.0f;
    for (auto rate : {44100.0, 96000.0})
        for (auto channels : {1, 2})
            for (const auto& settings : settingsCases)
                for (auto kind : {TestSignal::whiteNoise, TestSignal::squareWave, TestSignal::sineSweep})
                {
                    OstrelZorozirAudioProcessor processor;
                    juce::AudioProcessor::BusesLayout layout;
                    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
                    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(channels));
                    ASSERT_TRUE(processor.setBusesLayout(layout));
                    setRanged(processor, parameters::saturate.id, settings.saturate);
                    setRanged(processor, parameters::threshold.id, settings.thresholdDb);
                    setRanged(processor, parameters::gain.id, settings.gainDb);
                    setRanged(processor, parameters::positive.id, settings.positive);
                    setRanged(processor, parameters::negative.id, settings.negative);
                    processor.prepareToPlay(rate, 480);

                    const auto input = testing_support::makeTestSignal(kind, channels, 6000, rate);
                    const auto expected =
                        renderWithJucesOversampler(input, processor.currentCurveSettings(), 480);
                    const auto output = renderInBlocks(processor, input, 480);
                    for (int c = 0; c < channels; ++c)
                        for (int i = 0; i < input.getNumSamples(); ++i)
                            worst = juce::jmax(worst,
                                               std::abs(output.getSample(c, i) - expected.getSample(c, i)));
                    ASSERT_LE(worst, 2.0e-6f) << testing_support::nameOf(kind) << " at " << rate << " Hz";
                }
}

TEST_F(ChainFixture, DcSettlesOnTheClipCurve)
{
    setRanged(processor, parameters::saturate.id, 0.0f);
    setRanged(processor, parameters::threshold.id, -6.0f);

    struct Case
    {
        float input, settled;
    };
    for (auto c : {Case{0.8f, 0.687502f}, Case{2.0f, 0.875001f}, Case{-0.8f, -0.687502f}, Case{0.3f, 0.3f}})
    {
        processor.prepareToPlay(48000.0, 512);
        const auto out = renderInBlocks(processor, constant(2, 48000, c.input), 512);
        EXPECT_NEAR(out.getSample(0, 47999), c.settled, 1e-3f) << c.input;
        EXPECT_NEAR(out.getSample(1, 40000), c.settled, 1e-3f) << c.input;
    }
}

TEST_F(ChainFixture, BelowThresholdTheOutputIsTheDelayedInput)
{
    setRanged(processor, parameters::saturate.id, 0.0f);
    juce::dsp::Oversampling<float> reference(
        2, 3, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing(512);
    const auto latency = (double) reference.getLatencyInSamples();

    juce::AudioBuffer<float> input(2, 16384);
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            input.setSample(
                c, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 997.0f * (float) i / 48000.0f));

    const auto out = renderInBlocks(processor, input, 512);
    // The latency is fractional: compare with the input delayed by it, read between samples.
    float worst = 0.0f;
    for (int i = 4096; i < input.getNumSamples(); ++i)
    {
        const auto position = i - latency;
        const auto index = (int) std::floor(position);
        const auto fraction = (float) (position - index);
        const auto delayed =
            input.getSample(0, index) * (1.0f - fraction) + input.getSample(0, index + 1) * fraction;
        worst = juce::jmax(worst, std::abs(out.getSample(0, i) - delayed));
    }
    EXPECT_LT(worst, 0.01f);
}

TEST_F(ChainFixture, OutputStaysWithinFullScaleForAnyInput)
{
    juce::Random random(99);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              1.0e30f,
                              1.0f,
                              -1.0f};

    for (auto saturate : {0.0f, 1.0f})
    {
        setRanged(processor, parameters::saturate.id, saturate);
        setRanged(processor, parameters::gain.id, 9.0f);
        juce::AudioBuffer<float> input(2, 48000);
        for (int i = 0; i < input.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
            {
                float x = random.nextFloat() * 4.0f - 2.0f;
                if (i % 997 == 0)
                    x = specials[(size_t) (i / 997) % std::size(specials)];
                input.setSample(c, i, x);
            }

        const auto out = renderInBlocks(processor, input, 480);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto y = out.getSample(c, i);
                ASSERT_TRUE(std::isfinite(y)) << i;
                ASSERT_LE(std::abs(y), 1.0f) << i;
            }
    }
    EXPECT_TRUE(std::isfinite(processor.loudnessMeter.getIntegratedLoudness()));
}

TEST_F(ChainFixture, RecoversAfterANaN)
{
    setRanged(processor, parameters::saturate.id, 0.0f);
    auto quiet = constant(2, 4800, 0.25f);
    renderInBlocks(processor, quiet, 512);

    auto poisoned = constant(2, 512, 0.25f);
    poisoned.setSample(0, 100, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample(1, 200, std::numeric_limits<float>::infinity());
    renderInBlocks(processor, poisoned, 512);

    const auto after = renderInBlocks(processor, constant(2, 4800, 0.25f), 512);
    const auto latency = processor.getLatencySamples();
    for (int i = latency + 2; i < after.getNumSamples(); ++i)
        ASSERT_NEAR(after.getSample(0, i), 0.25f, 1e-3f) << i;

    // The meters keep measuring real values.
    for (int i = 0; i < 40; ++i)
        renderInBlocks(processor, constant(2, 4800, 0.25f), 512);
    const auto loudness = processor.loudnessMeter.getIntegratedLoudness();
    EXPECT_TRUE(std::isfinite(loudness));
    EXPECT_GT(loudness, -300.0f);
}

TEST_F(ChainFixture, HostileParameterValuesLeaveTheMeasurementsFinite)
{
    EnvelopeRecorder recorder;
    processor.outputListener = &recorder;
    for (auto* parameter : processor.getParameters())
        for (auto value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -1.0f, 2.0f})
        {
            parameter->setValue(value);
            renderInBlocks(processor, constant(2, 2048, 0.5f), 512);
        }
    processor.outputListener = nullptr;

    for (auto envelope : recorder.values)
        ASSERT_TRUE(std::isfinite(envelope));
    EXPECT_GT(recorder.values.getLast(), 0.1f);
    EXPECT_TRUE(std::isfinite(processor.loudnessMeter.getIntegratedLoudness()));
    EXPECT_GT(processor.loudnessMeter.getIntegratedLoudness(), -300.0f);
}

TEST(ProcessorChain, UnpreparedProcessorOutputsSilence)
{
    OstrelZorozirAudioProcessor processor;
    EnvelopeRecorder recorder;
    processor.outputListener = &recorder;
    auto buffer = constant(2, 256, 0.7f);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);
    EXPECT_TRUE(recorder.blockSizes.isEmpty());
    EXPECT_EQ(processor.loudnessMeter.getIntegratedLoudness(), -300.0f);
}

TEST_F(ChainFixture, LongBlocksRunInChunksOfThePreparedSize)
{
    EnvelopeRecorder recorder;
    processor.outputListener = &recorder;
    auto buffer = constant(2, 1300, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    EXPECT_EQ(recorder.blockSizes, juce::Array<int>({512, 512, 276}));
    EXPECT_EQ(recorder.values.size(), 1300);

    auto empty = constant(2, 0, 0.0f);
    processor.processBlock(empty, midi);
    EXPECT_EQ(recorder.blockSizes.getLast(), 0);
    processor.outputListener = nullptr;
}

TEST(ProcessorChain, EnvelopeFollowsTheLouderChannel)
{
    // A full-scale clip on the left alone, and opposite phase on both channels, show at their level.
    struct Case
    {
        float left, right, envelope;
    };
    for (const auto& c : {Case{3.0f, 0.0f, 0.999999f}, Case{0.0f, -3.0f, 0.999999f}, Case{0.4f, -0.4f, 0.4f}})
    {
        juce::AudioBuffer<float> input(2, 4800);
        for (int i = 0; i < 4800; ++i)
        {
            input.setSample(0, i, c.left);
            input.setSample(1, i, c.right);
        }
        OstrelZorozirAudioProcessor fresh;
        fresh.prepareToPlay(48000.0, 512);
        EnvelopeRecorder recorder;
        fresh.outputListener = &recorder;
        renderInBlocks(fresh, input, 512);
        EXPECT_NEAR(recorder.values.getLast(), c.envelope, 1e-3f) << c.left << " / " << c.right;
    }

    auto mono = constant(1, 4800, 0.4f);
    OstrelZorozirAudioProcessor monoProcessor;
    monoProcessor.prepareToPlay(48000.0, 512);
    EnvelopeRecorder monoRecorder;
    monoProcessor.outputListener = &monoRecorder;
    renderInBlocks(monoProcessor, mono, 512);
    EXPECT_NEAR(monoRecorder.values.getLast(), 0.4f, 1e-3f);
}

TEST(ProcessorChain, SixChannelsAreAllClippedAndNotMetered)
{
    OstrelZorozirAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::create5point1());
    layout.outputBuses.add(juce::AudioChannelSet::create5point1());
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.prepareToPlay(48000.0, 512);
    processor.outputMeter.stopTimer();

    struct Recorder : LevelMeter::Listener
    {
        void updateLevelMetersUI(float, float) override { ++calls; }
        void updateLevelMetersUIRMS(float, float) override {}
        int calls = 0;
    } meterListener;
    processor.outputMeter.addListener(&meterListener);

    const auto out = renderInBlocks(processor, constant(6, 9600, 3.0f), 512);
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(out.getSample(c, 9000), 0.999999f, 1e-3f) << c;
    processor.outputMeter.timerCallback();
    EXPECT_EQ(meterListener.calls, 0);
    processor.outputMeter.removeListener(&meterListener);
}

TEST(ProcessorChain, LoudnessLeavesTheLfeOfA51LayoutOut)
{
    for (const auto& set :
         {juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::discreteChannels(6)})
    {
        OstrelZorozirAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(processor.setBusesLayout(layout));
        processor.prepareToPlay(48000.0, 512);

        juce::AudioBuffer<float> lfeOnly(6, 48000);
        lfeOnly.clear();
        for (int i = 0; i < lfeOnly.getNumSamples(); ++i)
            lfeOnly.setSample(3, i, 0.5f * std::sin(0.01f * (float) i));
        renderInBlocks(processor, lfeOnly, 512);
        EXPECT_EQ(processor.loudnessMeter.getIntegratedLoudness(), Ebu128LoudnessMeter::noValue)
            << set.getDescription();
    }
}

TEST_F(ChainFixture, LoudnessResetFromTheMessageThread)
{
    renderInBlocks(processor, constant(2, 48000, 0.3f), 512);
    EXPECT_GT(processor.loudnessMeter.getIntegratedLoudness(), -300.0f);
    processor.resetLoudness();
    EXPECT_EQ(processor.loudnessMeter.getIntegratedLoudness(), -300.0f);
}

TEST(ProcessorChain, RenderingWithoutAHostSoundsTheSameWithoutBypassDelayOrMeters)
{
    // A render tool's trial: never bypassed, never watched. The audio is the plug-in's to the bit;
    // the loudness meter stays where it started, and a meter prepared as the processor prepares
    // its own, fed the same blocks, reads what the processor's meter reads.
    const auto input = testing_support::makeSine(2, 48000, 48000.0, 440.0, 1.5);
    OstrelZorozirAudioProcessor plugin, trial;
    trial.setRenderingWithoutHost(false, false);
    for (auto* processor : {&plugin, &trial})
    {
        setRanged(*processor, parameters::threshold.id, -6.0f);
        processor->prepareToPlay(48000.0, 512);
    }
    const auto heard = renderInBlocks(plugin, input, 512), rendered = renderInBlocks(trial, input, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(rendered.getSample(c, i), heard.getSample(c, i)) << c << " " << i;

    EXPECT_EQ(trial.loudnessMeter.getIntegratedLoudness(), Ebu128LoudnessMeter::noValue);
    Ebu128LoudnessMeter meter;
    trial.prepareOutputLoudnessMeter(meter, 48000.0, 512);
    for (int start = 0; start < rendered.getNumSamples(); start += 512)
        meter.processBlock(
            juce::AudioBuffer<float>(const_cast<float* const*>(rendered.getArrayOfReadPointers()), 2, start,
                                     juce::jmin(512, rendered.getNumSamples() - start)));
    EXPECT_GT(plugin.loudnessMeter.getIntegratedLoudness(), -20.0f);
    EXPECT_EQ(meter.getIntegratedLoudness(), plugin.loudnessMeter.getIntegratedLoudness());
}
