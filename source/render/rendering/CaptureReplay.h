#pragma once

#include "CaptureFile.h"
#include "Ebu128LoudnessMeter.h"
#include "StreamingRender.h"

/** A render's output played back from what a trial captured of the processor's output, instead of
    running the processor again: the trim applied as renderStreaming applies it, so the frames are
    the same to the bit, measured (the output only) and written to the sink on the meter's thread.
    The result holds the output's figures, the frames and whether the sink failed; the rest of a
    render's figures come from the trial. Given a loudness meter prepared as the processor
    prepares its own, it also holds the plug-in meter's reading: the meter is fed the trial's
    leading output, then the captured frames before the trim, in the blocks the processor fed its
    meter, so the reading is the trial's processor's to the bit. */
StreamingRenderResult replayCapture(CaptureFile& capture, FrameSink* sink,
                                    const StreamingRenderSettings& settings, Ebu128LoudnessMeter* pluginMeter,
                                    const juce::AudioBuffer<float>& leadingOutput);
