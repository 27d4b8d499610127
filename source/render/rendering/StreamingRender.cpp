#include "StreamingRender.h"

#include <atomic>

#include "BackgroundMeter.h"
#include "ClippedSamples.h"
#include "PluginProcessor.h"

namespace
{
constexpr int framesPerPiece = 8192; // read, processed and written at a time (rounded to blocks)

/** Fills the piece from the source up to its size or the end of the source. */
int fillFromSource(FrameSource& source, juce::AudioBuffer<float>& piece, bool& sourceEnded)
{
    int filled = 0;
    while (filled < piece.getNumSamples() && !sourceEnded)
    {
        juce::AudioBuffer<float> rest(piece.getArrayOfWritePointers(), piece.getNumChannels(), filled,
                                      piece.getNumSamples() - filled);
        const auto got = source.read(rest, rest.getNumSamples());
        sourceEnded = got <= 0;
        filled += juce::jmax(0, got);
    }
    return filled;
}
} // namespace

StreamingRenderResult renderStreaming(OstrelZorozirAudioProcessor& processor, FrameSource& source,
                                      FrameSink* sink, const StreamingRenderSettings& settings)
{
    const auto numChannels = source.numChannels();
    const auto sampleRate = source.sampleRate();
    const auto blockSize = settings.blockSize;
    const auto measureEverything = settings.scope == ProgrammeMeter::Scope::everything;
    const auto measureInput = measureEverything || settings.measureInput;

    processor.setRenderingWithoutHost(false, settings.pluginMeters);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    StreamingRenderResult result;
    result.latencySamples = processor.getLatencySamples();
    const auto curve = processor.currentCurveSettings();

    // Whole blocks only, so that the blocks fall where they would over the whole programme.
    juce::AudioBuffer<float> piece(numChannels, blockSize * juce::jmax(1, framesPerPiece / blockSize));
    // Measured on threads of their own, beside the processing. The input's clipped samples are
    // counted on its meter's thread, and the output is written on its meter's thread (each result
    // written there, read after the meter's result()).
    long long clippedSamples = 0;
    std::atomic<bool> sinkFailed{false}; // also read by the loop, to stop early
    auto* timeline = measureEverything ? settings.timeline : nullptr;
    BackgroundMeter inputMeter(
        numChannels, sampleRate, ProgrammeMeter::Scope::everything, piece.getNumSamples(), settings.meters,
        [&clippedSamples, curve, timeline](const juce::AudioBuffer<float>& input, int numFrames)
        {
            if (timeline == nullptr)
            {
                clippedSamples += countClippedSamples(input, 0, numFrames, curve);
                return;
            }
            timeline->addInput(input, numFrames,
                               [&](const juce::AudioBuffer<float>& samples, int start, int count)
                               {
                                   const auto clipped = countClippedSamples(samples, start, count, curve);
                                   clippedSamples += clipped;
                                   return clipped;
                               });
        });
    BackgroundMeter outputMeter(
        numChannels, sampleRate, settings.scope, piece.getNumSamples(), settings.meters,
        [sink, &sinkFailed, timeline](const juce::AudioBuffer<float>& output, int numFrames)
        {
            if (sink != nullptr && !sinkFailed.load() && !sink->write(output, 0, numFrames))
                sinkFailed.store(true);
            if (timeline != nullptr)
                timeline->addOutput(output, numFrames);
        });
    if (timeline != nullptr)
    {
        inputMeter.recordShortTermInto(&timeline->inputShortTerm);
        outputMeter.recordShortTermInto(&timeline->outputShortTerm);
    }
    auto* differenceSink = settings.differenceSink;
    juce::AudioBuffer<float> removed(numChannels, differenceSink != nullptr ? piece.getNumSamples() : 0);
    juce::MidiBuffer midi;
    juce::int64 processed = 0; // frames through the processor, the latency's silence included
    bool sourceEnded = false;

    for (;;)
    {
        const auto filled = fillFromSource(source, piece, sourceEnded);
        for (int channel = 0; channel < numChannels; ++channel)
            piece.clear(channel, filled, piece.getNumSamples() - filled);
        result.framesRead += filled;

        if (measureInput)
            inputMeter.add(piece, 0, filled);
        else
            clippedSamples += countClippedSamples(piece, 0, filled, curve);

        // The input, then as much silence as the latency, so that the tail comes out too.
        const auto remaining = result.framesRead + result.latencySamples - processed;
        const auto toProcess = (int) juce::jmin((juce::int64) piece.getNumSamples(), remaining);
        if (toProcess <= 0)
            break;

        for (int start = 0; start < toProcess; start += blockSize)
        {
            juce::AudioBuffer<float> block(piece.getArrayOfWritePointers(), numChannels, start,
                                           juce::jmin(blockSize, toProcess - start));
            if (differenceSink == nullptr)
            {
                processor.processBlock(block, midi);
                continue;
            }
            juce::AudioBuffer<float> removedBlock(removed.getArrayOfWritePointers(), numChannels, start,
                                                  block.getNumSamples());
            processor.processBlockWithDifference(block, removedBlock);
        }

        // The first latency-many frames out of the processor come before the input's first frame.
        const auto firstAligned = (int) juce::jlimit((juce::int64) 0, (juce::int64) toProcess,
                                                     (juce::int64) result.latencySamples - processed);
        const auto alignedCount = toProcess - firstAligned;
        if (!settings.pluginMeters && firstAligned > 0)
        {
            const auto leadingStart = (int) processed;
            result.leadingOutput.setSize(numChannels, leadingStart + firstAligned, true);
            for (int channel = 0; channel < numChannels; ++channel)
                result.leadingOutput.copyFrom(channel, leadingStart, piece, channel, 0, firstAligned);
        }
        processed += toProcess;
        if (alignedCount > 0)
        {
            if (settings.outputGain != 1.0f)
                piece.applyGain(firstAligned, alignedCount, settings.outputGain);
            outputMeter.add(piece, firstAligned, alignedCount);
            if (differenceSink != nullptr && !differenceSink->write(removed, firstAligned, alignedCount))
                result.differenceSinkFailed = true;
            if (sinkFailed.load() || result.differenceSinkFailed)
                break;
        }
        if (settings.progress)
            settings.progress(processed);
    }

    result.input = inputMeter.result();
    result.output = outputMeter.result();
    result.sinkFailed = sinkFailed.load();
    if (settings.pluginMeters)
        result.pluginMeterLufs = processor.loudnessMeter.getIntegratedLoudness();
    const auto totalSamples = (double) result.framesRead * numChannels;
    result.clippedShare = totalSamples > 0.0 ? (double) clippedSamples / totalSamples : 0.0;
    processor.releaseResources();
    return result;
}
