#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class OstrelZorozirAudioProcessor;

/** The plain way to render: the whole programme in memory, followed by the latency in silence,
    processed in blocks of a fixed size, and the output taken from after the latency. The render
    tool streams instead; this stays as the reference it must match sample for sample, and that
    the memory benchmark compares it with. */
juce::AudioBuffer<float> renderWholeBuffer(OstrelZorozirAudioProcessor& processor,
                                           const juce::AudioBuffer<float>& input, double sampleRate,
                                           int blockSize);
