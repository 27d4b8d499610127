#include "CaptureReplay.h"

#include <atomic>
#include <optional>

#include "BackgroundMeter.h"

namespace
{
constexpr int framesPerPiece = 8192;

/** Feeds a meter in blocks of one size from the first frame, whatever the pieces it is given. */
class BlockwiseMeterFeed
{
public:
    BlockwiseMeterFeed(Ebu128LoudnessMeter& loudnessMeter, int numChannels, int blockSize)
        : meter(loudnessMeter)
        , block(numChannels, blockSize)
    {
    }

    void add(const juce::AudioBuffer<float>& frames, int start, int count)
    {
        while (count > 0)
        {
            const auto taken = juce::jmin(count, block.getNumSamples() - filled);
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.copyFrom(channel, filled, frames, channel, start, taken);
            filled += taken;
            start += taken;
            count -= taken;
            if (filled == block.getNumSamples())
                flush();
        }
    }

    /** The last, partial block. */
    void flush()
    {
        if (filled == 0)
            return;
        meter.processBlock(
            juce::AudioBuffer<float>(block.getArrayOfWritePointers(), block.getNumChannels(), filled));
        filled = 0;
    }

private:
    Ebu128LoudnessMeter& meter;
    juce::AudioBuffer<float> block;
    int filled = 0;
};
} // namespace

StreamingRenderResult replayCapture(CaptureFile& capture, FrameSink* sink,
                                    const StreamingRenderSettings& settings, Ebu128LoudnessMeter* pluginMeter,
                                    const juce::AudioBuffer<float>& leadingOutput)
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
    std::optional<BlockwiseMeterFeed> pluginMeterFeed;
    if (pluginMeter != nullptr)
        pluginMeterFeed.emplace(*pluginMeter, numChannels, settings.blockSize)
            .add(leadingOutput, 0, leadingOutput.getNumSamples());
    while (!sinkFailed.load())
    {
        const auto count = capture.read(piece, framesPerPiece);
        if (count <= 0)
            break;
        if (pluginMeterFeed)
            pluginMeterFeed->add(piece, 0, count);
        if (settings.outputGain != 1.0f)
            piece.applyGain(0, count, settings.outputGain);
        outputMeter.add(piece, 0, count);
        result.framesRead += count;
        if (settings.progress)
            settings.progress(result.framesRead);
    }
    result.output = outputMeter.result();
    if (pluginMeterFeed)
    {
        pluginMeterFeed->flush();
        result.pluginMeterLufs = pluginMeter->getIntegratedLoudness();
    }
    result.sinkFailed = sinkFailed.load() || result.framesRead != capture.declaredFrames();
    return result;
}
