#pragma once

#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

class OstrelZorozirAudioProcessor;

/** What a render measured: levels in dBFS, loudness in LUFS. */
struct RenderReport
{
    float inputPeakDb = -300.0f, outputPeakDb = -300.0f;
    float inputLoudness = -300.0f, outputLoudness = -300.0f;
    double clippedShare = 0.0; // of all samples, 0..1
    int latencySamples = 0;
};

/** Runs a whole signal through the processor the way a host would, in blocks of a fixed size,
    and returns the output lined up with the input: the reported latency is removed and the
    tail is flushed with silence. progress is called with 0..1 now and then. */
RenderReport renderOffline(OstrelZorozirAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                           double sampleRate, int blockSize, juce::AudioBuffer<float>& output,
                           const std::function<void(double)>& progress);
