#pragma once

#include "ProgrammeMeter.h"

/** What one pass of a programme through the processor measured. */
struct StreamingRenderResult
{
    juce::int64 framesRead = 0; // from the source; the output has as many
    int latencySamples = 0;
    ProgrammeLoudness input, output; // input figures only when everything is measured
    float pluginMeterLufs = -300.0f; // the plug-in's own integrated reading of its output; -300: none
    /** Without the plug-in meters: the processor's output before the input's first frame (as
        many frames as the latency), which its meter would have measured with the rest. */
    juce::AudioBuffer<float> leadingOutput;
    double clippedShare = 0.0; // of all input samples, 0..1
    bool sinkFailed = false;
    bool differenceSinkFailed = false;
};
