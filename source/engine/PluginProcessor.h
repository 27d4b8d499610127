#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ArvoAudioProcessor.h"
#include "AudioListeners.h"
#include "ClipCurve.h"
#include "Ebu128LoudnessMeter.h"
#include "EnvelopeFollower.h"
#include "LevelMeter.h"
#include "ListenCrossfade.h"
#include "PolyphaseOversampler.h"
#include "SmoothedCurveSettings.h"

/** The clipper: eight-times oversampled drive and threshold clipping, full-scale limiting,
    and the output measurements the editor shows. */
class OstrelZorozirAudioProcessor : public ostrel::ArvoAudioProcessor
{
public:
    OstrelZorozirAudioProcessor();
    ~OstrelZorozirAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    /** The input, delayed by the reported latency so that the host's delay compensation keeps a
        bypassed track aligned with the others. */
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /** processBlock that also writes what the clip chain takes away, for a tool that keeps both:
        the input through the same filters minus the output, full-scale limit included, whatever
        the Listen switch says. difference has at least the buffer's channels and samples. */
    void processBlockWithDifference(juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& difference);
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    /** The engine has no editor; the plug-in's shell adds it. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int) override;
    const juce::String getProgramName(int) override;
    void changeProgramName(int, const juce::String&) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** Audio thread, between blocks: the curve takes the values the parameters publish now
        without ramping to them, as after prepareToPlay. For a host that can set its first values
        only once processing has begun (LV2 control ports). */
    void jumpToPublishedSettings();

    /** Message thread: starts a new loudness measurement between two audio blocks. */
    void resetLoudness();

    /** The curve settings the parameters publish now, normalisers included: what the audio
        thread runs once any ramp toward them has ended. */
    clip_curve::Settings currentCurveSettings() const;

    /** For a tool that renders without a host, before prepareToPlay: without bypass, which no
        host will ask for, the delay line that keeps a bypassed track in time is not fed; without
        output meters, for a pass nobody watches, neither the level meter nor the loudness meter
        runs. The plug-in keeps both. */
    void setRenderingWithoutHost(bool bypassable, bool outputMetersRun);

    /** Prepares a loudness meter as prepareToPlay prepares loudnessMeter: fed the same blocks of
        output, it gives the same readings. */
    void prepareOutputLoudnessMeter(Ebu128LoudnessMeter& meter, double sampleRate, int samplesPerBlock) const;

    LevelMeter outputMeter{"Output"};
    // Set by the editor when it opens and cleared when it closes, each under the callback lock;
    // read by the audio thread once per block.
    std::atomic<InputAudioListener*> inputListener{nullptr};
    std::atomic<OutputAudioListener*> outputListener{nullptr};
    Ebu128LoudnessMeter loudnessMeter;
    // Whether the editor's clip picture scrolls; only the visualiser reads and toggles it.
    bool visualiserRunning = true;

    /** The Listen switch: while set, the plug-in plays what the clip chain takes away (the input
        through the same filters minus the output), faded in and out over a few milliseconds. A
        monitoring aid, not a setting: no parameter, not in the state, off in a new instance; the
        editor sets it and clears it when it closes. The meters keep measuring the real output. */
    std::atomic<bool> listening{false};

    // DSP values: written by the parameters' bound functions on whatever thread changes a
    // parameter, read by the audio thread once per block, which ramps the curve to them. Each
    // drive is one value: the audio thread derives its normaliser from the drive it read.
    std::atomic<bool> saturationEnabled{true};
    std::atomic<float> positiveDrive{0.1f};
    std::atomic<float> negativeDrive{0.1f};
    std::atomic<float> threshold{1.0f};
    std::atomic<float> inputGain{1.0f};

private:
    void createParameters();
    void bindParameterFunctions();
    /** difference: where the block's difference goes, or null when only the Listen switch may
        need it. */
    void process(juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>* difference);
    void processChunk(juce::AudioBuffer<float>& buffer, int start, int numSamples,
                      juce::AudioBuffer<float>* difference);
    /** The curve on every channel's oversampled block, ramping the settings while they move. */
    void applyCurve(int numChannels, int numSamples);
    /** The DSP values as published, without normalisers. */
    clip_curve::Settings publishedSettings() const;
    /** The input through the dry path minus the chunk's output, into destination from start;
        differenceChannels then point at it. */
    void takeDifference(const juce::AudioBuffer<float>& chunk, int numChannels,
                        juce::AudioBuffer<float>& destination, int start);
    void followOutputEnvelope(const juce::AudioBuffer<float>& chunk, OutputAudioListener& listener);
    void passThroughBypassDelay(juce::AudioBuffer<float>& buffer, bool replaceWithDelayed);
    /** False, with the buffer silenced, before the first prepareToPlay; silences channels beyond
        those prepared. */
    bool readyToProcess(juce::AudioBuffer<float>& buffer);

    EnvelopeFollower outputEnvelope;
    juce::AudioBuffer<float> envelopeBuffer;
    // The last latency-many input samples of every channel, kept by the audio thread in both
    // processBlock and processBlockBypassed so that bypass switches in without a gap.
    juce::AudioBuffer<float> bypassDelayLine;
    int bypassDelayPosition = 0;
    PolyphaseOversampler oversampler;
    SmoothedCurveSettings curveSettings; // audio thread, after prepareToPlay
    ListenCrossfade listenCrossfade;     // audio thread, after prepareToPlay
    // The difference of a chunk while the Listen switch is heard, and pointers into it.
    juce::AudioBuffer<float> differenceBuffer;
    std::vector<float*> differenceChannels;
    // What prepareToPlay set up; blocks are cut into chunks of at most preparedBlockSize.
    int preparedBlockSize = 0;
    int preparedChannels = 0;
    // setRenderingWithoutHost's, set before prepareToPlay and read by the audio thread.
    bool feedsBypassDelay = true;
    bool runsOutputMeters = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OstrelZorozirAudioProcessor)
};
