#pragma once

#include <functional>

#include "FrameSink.h"
#include "FrameSource.h"
#include "ProgrammeMeter.h"
#include "RenderTimeline.h"
#include "StreamingRenderResult.h"

class OstrelZorozirAudioProcessor;

struct StreamingRenderSettings
{
    int blockSize = 512; // the host block size the processor is prepared for and fed with
    ProgrammeMeter::Scope scope = ProgrammeMeter::Scope::everything; // of the output
    /** The input measured with everything, even when the output is measured at less: a search's
        trials measure the input once, in the first. The input's clipped samples are always
        counted. */
    bool measureInput = false;
    ProgrammeMeter::Meters meters = ProgrammeMeter::Meters::own;
    /** Filled with the course of the render over time, when given (everything measured only). */
    RenderTimeline* timeline = nullptr;
    /** A static trim after the processor (linear, at most 1): the output is measured and
        written with it; what the clipper took away is not. */
    float outputGain = 1.0f;
    /** Where what the clipper took away goes, lined up like the output, when given. */
    FrameSink* differenceSink = nullptr;
    /** Called now and then with the frames processed so far (output frames plus the latency). */
    std::function<void(juce::int64)> progress;
    /** Whether the processor's own output meters run, for the plug-in meter's reading. A trial
        without them keeps the output that comes before the input's first frame instead, so that
        the reading can be taken from its capture (replayCapture). */
    bool pluginMeters = true;
};

/** Runs a programme through a configured processor the way a host would, in blocks of a fixed
    size, while reading it from the source and writing the output to the sink piece by piece, so
    that memory stays the same whatever the length. The output is the processor's output with the
    reported latency removed and the tail flushed with silence: it has the input's length. The
    block partition is the same as rendering the whole programme at once, so the output is too.
    No host bypasses the processor here, so it keeps no bypass delay.
    The sink is written on another thread, in order, and not after this returns. */
StreamingRenderResult renderStreaming(OstrelZorozirAudioProcessor& processor, FrameSource& source,
                                      FrameSink* sink, const StreamingRenderSettings& settings);
