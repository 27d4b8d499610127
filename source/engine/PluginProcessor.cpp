#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

#include "DecibelsParameter.h"
#include "OnOffParameter.h"
#include "ZorozirParameters.h"

namespace
{
float decibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels * 0.05f);
}

void sanitiseInput(float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = clip_curve::sanitisedInput(samples[i]);
}

} // namespace

OstrelZorozirAudioProcessor::OstrelZorozirAudioProcessor()
{
    createParameters();
    bindParameterFunctions();
    // JUCE's VST3 wrapper answers a host's latency query made between setupProcessing and
    // activation, before prepareToPlay runs: the latency is known from the start.
    setLatencySamples((int) oversampler.getLatencyInSamples());
}

OstrelZorozirAudioProcessor::~OstrelZorozirAudioProcessor() = default;

void OstrelZorozirAudioProcessor::createParameters()
{
    namespace parameters = zorozir_parameters;
    auto add = [this](ostrel::ArvoAudioParameter* parameter)
    { state.addAudioParameter(parameter, false, false); };
    auto decibels = [](const parameters::Spec& spec)
    {
        return new ostrel::DecibelsParameter(spec.id, spec.name, spec.defaultValue, spec.minimum,
                                             spec.maximum, 0.0f, 1.0f);
    };
    auto plain = [](const parameters::Spec& spec)
    {
        return new ostrel::ArvoAudioParameter(spec.id, spec.name, spec.defaultValue, spec.minimum,
                                              spec.maximum, 0.0f, 1.0f);
    };

    add(decibels(parameters::threshold));
    add(decibels(parameters::gain));
    add(plain(parameters::positive));
    add(plain(parameters::negative));
    const auto& saturate = parameters::saturate;
    add(new ostrel::OnOffParameter(saturate.id, saturate.name, saturate.defaultValue, saturate.minimum,
                                   saturate.maximum, 0.0f, 1.0f));
}

void OstrelZorozirAudioProcessor::bindParameterFunctions()
{
    namespace parameters = zorozir_parameters;
    constexpr auto relaxed = std::memory_order_relaxed;

    state.bindToFunction(
        parameters::threshold.id,
        [this](float decibels) { threshold.store(decibelsToGain(decibels), relaxed); }, true);
    state.bindToFunction(
        parameters::gain.id, [this](float decibels) { inputGain.store(decibelsToGain(decibels), relaxed); },
        true);
    state.bindToFunction(
        parameters::positive.id, [this](float drive) { positiveDrive.store(drive, relaxed); }, true);
    state.bindToFunction(
        parameters::negative.id, [this](float drive) { negativeDrive.store(drive, relaxed); }, true);
    state.bindToFunction(
        parameters::saturate.id, [this](float on) { saturationEnabled.store(on != 0.0f, relaxed); }, true);
}

const juce::String OstrelZorozirAudioProcessor::getName() const
{
    return "Ostrel Zorozir";
}

void OstrelZorozirAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const auto channels = juce::jmax(1, getTotalNumOutputChannels());
    const auto blockSize = juce::jmax(1, samplesPerBlock);

    oversampler.prepare(channels, blockSize);
    curveSettings.prepare(sampleRate, PolyphaseOversampler::factor, publishedSettings());

    envelopeBuffer.setSize(1, blockSize);
    envelopeBuffer.clear();

    outputEnvelope.setSampleRate((double) (float) sampleRate);
    outputEnvelope.setAttackTime(0.0001);
    outputEnvelope.setReleaseTime(0.08);

    prepareOutputLoudnessMeter(loudnessMeter, sampleRate, blockSize);

    listenCrossfade.prepare(sampleRate, oversampler.getDryPathSettlingSamples());
    differenceBuffer.setSize(channels, blockSize);
    differenceChannels.assign((size_t) channels, nullptr);

    preparedBlockSize = blockSize;
    preparedChannels = channels;
    setLatencySamples((int) oversampler.getLatencyInSamples());

    bypassDelayLine.setSize(channels, getLatencySamples());
    bypassDelayLine.clear();
    bypassDelayPosition = 0;

    // An LV2 host learns the values it starts from when the plug-in is activated.
    announceParameterValuesToLv2Host();
}

void OstrelZorozirAudioProcessor::prepareOutputLoudnessMeter(Ebu128LoudnessMeter& meter, double sampleRate,
                                                             int samplesPerBlock) const
{
    meter.prepareToPlay(sampleRate, juce::jmax(1, getTotalNumOutputChannels()),
                        juce::jmax(1, samplesPerBlock), 30);
    meter.setChannelLayout(getChannelLayoutOfBus(false, 0));
}

void OstrelZorozirAudioProcessor::setRenderingWithoutHost(bool bypassable, bool outputMetersRun)
{
    feedsBypassDelay = bypassable;
    runsOutputMeters = outputMetersRun;
}

void OstrelZorozirAudioProcessor::releaseResources() {}

void OstrelZorozirAudioProcessor::jumpToPublishedSettings()
{
    curveSettings.prepare(getSampleRate(), PolyphaseOversampler::factor, publishedSettings());
}

clip_curve::Settings OstrelZorozirAudioProcessor::publishedSettings() const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    clip_curve::Settings settings;
    settings.saturationEnabled = saturationEnabled.load(relaxed);
    settings.positiveDrive = positiveDrive.load(relaxed);
    settings.negativeDrive = negativeDrive.load(relaxed);
    settings.threshold = threshold.load(relaxed);
    settings.inputGain = inputGain.load(relaxed);
    return settings;
}

clip_curve::Settings OstrelZorozirAudioProcessor::currentCurveSettings() const
{
    auto settings = publishedSettings();
    settings.positiveNormaliser = clip_curve::normaliserFor(settings.positiveDrive);
    settings.negativeNormaliser = clip_curve::normaliserFor(settings.negativeDrive);
    return settings;
}

void OstrelZorozirAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, nullptr);
}

void OstrelZorozirAudioProcessor::processBlockWithDifference(juce::AudioBuffer<float>& buffer,
                                                             juce::AudioBuffer<float>& difference)
{
    jassert(difference.getNumChannels() >= buffer.getNumChannels() &&
            difference.getNumSamples() >= buffer.getNumSamples());
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        difference.clear(channel, 0, buffer.getNumSamples());
    process(buffer, &difference);
}

void OstrelZorozirAudioProcessor::process(juce::AudioBuffer<float>& buffer,
                                          juce::AudioBuffer<float>* difference)
{
    juce::ScopedNoDenormals noDenormals;

    if (!readyToProcess(buffer))
        return;

    if (feedsBypassDelay)
        passThroughBypassDelay(buffer, false);

    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0 || buffer.getNumChannels() == 0)
    {
        if (auto* listener = outputListener.load())
            listener->updateOutput(envelopeBuffer, 0);
        return;
    }

    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processChunk(buffer, start, juce::jmin(preparedBlockSize, numSamples - start), difference);
}

void OstrelZorozirAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (readyToProcess(buffer))
        passThroughBypassDelay(buffer, true);
}

bool OstrelZorozirAudioProcessor::readyToProcess(juce::AudioBuffer<float>& buffer)
{
    if (preparedChannels == 0)
    {
        // Not prepared yet: silence, and nothing else changes.
        buffer.clear();
        return false;
    }

    // Channels beyond those prepared have no filter state to run through.
    for (int channel = preparedChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
    return true;
}

void OstrelZorozirAudioProcessor::passThroughBypassDelay(juce::AudioBuffer<float>& buffer,
                                                         bool replaceWithDelayed)
{
    const auto length = bypassDelayLine.getNumSamples();
    const auto numSamples = buffer.getNumSamples();
    if (length == 0 || numSamples == 0)
        return;

    const auto numChannels = juce::jmin(buffer.getNumChannels(), bypassDelayLine.getNumChannels());
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* line = bypassDelayLine.getWritePointer(channel);
        auto* samples = buffer.getWritePointer(channel);
        auto position = bypassDelayPosition;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto delayed = line[position];
            // The delay keeps what the chain would see.
            line[position] = clip_curve::sanitisedInput(samples[i]);
            samples[i] = replaceWithDelayed ? delayed : samples[i];
            position = position + 1 == length ? 0 : position + 1;
        }
    }
    bypassDelayPosition = (bypassDelayPosition + numSamples % length) % length;
}

void OstrelZorozirAudioProcessor::processChunk(juce::AudioBuffer<float>& buffer, int start, int numSamples,
                                               juce::AudioBuffer<float>* difference)
{
    const auto numChannels = juce::jmin(buffer.getNumChannels(), preparedChannels);
    juce::AudioBuffer<float> chunk(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                   numSamples);
    const auto heard = listenCrossfade.beginBlock(listening.load(std::memory_order_relaxed));
    const auto dryPath = heard || difference != nullptr;

    for (int channel = 0; channel < numChannels; ++channel)
        sanitiseInput(chunk.getWritePointer(channel), numSamples);

    oversampler.processSamplesUp(chunk.getArrayOfReadPointers(), numChannels, numSamples);
    if (dryPath)
        oversampler.keepDryBlock(numChannels);

    applyCurve(numChannels, numSamples);

    oversampler.processSamplesDown(chunk.getArrayOfWritePointers(), numChannels);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clip(chunk.getWritePointer(channel), chunk.getReadPointer(channel),
                                          -1.0f, 1.0f, numSamples);

    if (dryPath)
        takeDifference(chunk, numChannels, difference != nullptr ? *difference : differenceBuffer,
                       difference != nullptr ? start : 0);

    if (runsOutputMeters)
    {
        outputMeter.pushSamples(chunk);
        loudnessMeter.processBlock(chunk);
    }

    if (auto* listener = outputListener.load())
        followOutputEnvelope(chunk, *listener);

    // The meters above measured the real output; from here on the chunk is what is heard.
    if (heard)
        listenCrossfade.mix(chunk.getArrayOfWritePointers(), differenceChannels.data(), numChannels,
                            numSamples);
}

void OstrelZorozirAudioProcessor::takeDifference(const juce::AudioBuffer<float>& chunk, int numChannels,
                                                 juce::AudioBuffer<float>& destination, int start)
{
    for (int channel = 0; channel < numChannels; ++channel)
        differenceChannels[(size_t) channel] = destination.getWritePointer(channel, start);

    oversampler.processDryDown(differenceChannels.data(), numChannels);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::subtract(differenceChannels[(size_t) channel],
                                              chunk.getReadPointer(channel), chunk.getNumSamples());
}

void OstrelZorozirAudioProcessor::applyCurve(int numChannels, int numSamples)
{
    curveSettings.setTargets(publishedSettings());
    const bool moving = curveSettings.isMoving();
    const auto ramp = curveSettings.getRamp();

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // The halves hold the eight-times stream's even and odd samples: sample i of a half is
        // step 2i + 1 or 2i + 2 of the block's ramp.
        const auto oversampled = oversampler.getOversampledChannel(channel);
        if (moving)
        {
            clip_curve::processRampedBlock(oversampled.even, oversampled.numSamples, 0, 2, ramp);
            clip_curve::processRampedBlock(oversampled.odd, oversampled.numSamples, 1, 2, ramp);
        }
        else
        {
            clip_curve::processBlock(oversampled.even, oversampled.numSamples, curveSettings.getTarget());
            clip_curve::processBlock(oversampled.odd, oversampled.numSamples, curveSettings.getTarget());
        }
    }
    curveSettings.advance(numSamples * PolyphaseOversampler::factor);
}

void OstrelZorozirAudioProcessor::followOutputEnvelope(const juce::AudioBuffer<float>& chunk,
                                                       OutputAudioListener& listener)
{
    const auto numSamples = chunk.getNumSamples();
    const auto* left = chunk.getReadPointer(0);
    const auto* right = chunk.getReadPointer(chunk.getNumChannels() > 1 ? 1 : 0);
    auto* envelope = envelopeBuffer.getWritePointer(0);

    // The louder channel, so that a clip on one side, or in opposite phase, shows at its level.
    for (int i = 0; i < numSamples; ++i)
        envelope[i] = (float) outputEnvelope.process(std::max(std::abs(left[i]), std::abs(right[i])));

    listener.updateOutput(envelopeBuffer, numSamples);
}

double OstrelZorozirAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool OstrelZorozirAudioProcessor::acceptsMidi() const
{
    return false;
}
bool OstrelZorozirAudioProcessor::producesMidi() const
{
    return false;
}
bool OstrelZorozirAudioProcessor::isMidiEffect() const
{
    return false;
}

void OstrelZorozirAudioProcessor::resetLoudness()
{
    // The audio thread measures under the callback lock, so the reset lands between two blocks.
    const juce::ScopedLock lock(getCallbackLock());
    loudnessMeter.reset();
}

juce::AudioProcessorEditor* OstrelZorozirAudioProcessor::createEditor()
{
    return nullptr;
}

bool OstrelZorozirAudioProcessor::hasEditor() const
{
    return false;
}
int OstrelZorozirAudioProcessor::getNumPrograms()
{
    return 1;
}
int OstrelZorozirAudioProcessor::getCurrentProgram()
{
    return 0;
}
void OstrelZorozirAudioProcessor::setCurrentProgram(int) {}
const juce::String OstrelZorozirAudioProcessor::getProgramName(int)
{
    // Hosts list the one program by name (VST3 program lists, LV2 presets); a blank name shows as
    // an empty entry.
    return "Default";
}
void OstrelZorozirAudioProcessor::changeProgramName(int, const juce::String&) {}

bool OstrelZorozirAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == layouts.getMainOutputChannelSet();
}
