#include "CaptureReplay.h"

#include <atomic>

#include "BackgroundMeter.h"

namespace
{
constexpr int framesPerPiece = 8192;
} // namespace

StreamingRenderResult replayCapture(CaptureFile& capture, FrameSink* sink,
                                    const StreamingRenderSettings& settings)
{
    StreamingRenderResult result;
    const auto numChannels = capture.numChannels();
    juce::AudioBuffer<float> piece(numChannels, framesPerPiece);
    std::atomic<bool> sinkFailed{false}; // written on the meter's thread, also read by the loop
    BackgroundMeter outputMeter(
        numChannels, capture.sampleRate(), settings.scope, framesPerPiece, settings.meters,
        [sink, &sinkFailed](const juce::AudioBuffer<float>& output, int numFrames)
        {
            if (sink != nullptr && !sinkFailed.load() && !sink->write(output, 0, numFrames))
                sinkFailed.store(true);
        });
    if (!capture.rewind())
    {
        result.sinkFailed = true;
        return result;
    }
    while (!sinkFailed.load())
    {
        const auto count = capture.read(piece, framesPerPiece);
        if (count <= 0)
            break;
        if (settings.outputGain != 1.0f)
            piece.applyGain(0, count, settings.outputGain);
        outputMeter.add(piece, 0, count);
        result.framesRead += count;
        if (settings.progress)
            settings.progress(result.framesRead);
    }
    result.output = outputMeter.result();
    result.sinkFailed = sinkFailed.load() || result.framesRead != capture.declaredFrames();
    return result;
}
