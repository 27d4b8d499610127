/*
 * Renders a complete buffer through the plug-in's processor and measures the signal before and
 * after. The input is copied into a longer work buffer, processed there block by block, and copied
 * out again from behind the latency. The report is then filled from the untouched input and the
 * aligned output, so both sides cover the same stretch of time. The clipped share is an estimate
 * made from the input and the curve settings, not a count kept during processing.
 */
#include "OfflineRenderer.h"

#include "ClipCurve.h"
#include "Ebu128LoudnessMeter.h"
#include "PluginProcessor.h"

namespace
{
// Takes the highest single sample over all channels, so 0.5 gives about -6.02 dB. NaN and infinite
// samples are passed over, as one of them would spoil the result. Silence gives -300 because the
// logarithm of zero is minus infinity.
float peakDb(const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = std::abs(buffer.getSample(c, i));
            if (std::isfinite(x))
                peak = juce::jmax(peak, x);
        }
    return peak > 0.0f ? 20.0f * std::log10(peak) : -300.0f;
}

float integratedLoudness(const juce::AudioBuffer<float>& buffer, double sampleRate, int blockSize)
{
    Ebu128LoudnessMeter meter;
    meter.prepareToPlay(sampleRate, buffer.getNumChannels(), blockSize, 30);
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin(blockSize, buffer.getNumSamples() - start);
        // A view into the buffer, not a copy. The constructor wants writable pointers, hence the
        // cast; nothing may write through this block, since the caller's buffer is const.
        const juce::AudioBuffer<float> block(const_cast<float* const*>(buffer.getArrayOfReadPointers()),
                                             buffer.getNumChannels(), start, n);
        meter.processBlock(block);
    }
    return meter.getIntegratedLoudness();
}

/** Share of samples that reach the threshold stage above the threshold, after drive and gain. */
double clippedShare(const juce::AudioBuffer<float>& input, const clip_curve::Settings& settings)
{
    long long clipped = 0, total = 0;
    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i, ++total)
        {
            const auto x = input.getSample(c, i);
            const auto driven =
                settings.saturationEnabled ? clip_curve::drive(x, settings) : x * settings.inputGain;
            // The lower of the two limits counts, and a sample exactly on it is not clipped.
            // Channels are pooled: 50 such samples in one channel of a 1000-sample stereo buffer
            // give 50 / 2000 = 0.025.
            clipped += std::abs(driven) > juce::jmin(settings.threshold, clip_curve::safetyLimit) ? 1 : 0;
        }
    return total > 0 ? (double) clipped / (double) total : 0.0;
}
} // namespace

RenderReport renderOffline(OstrelZorozirAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                           double sampleRate, int blockSize, juce::AudioBuffer<float>& output,
                           const std::function<void(double)>& progress)
{
    const auto numChannels = input.getNumChannels();
    const auto numSamples = input.getNumSamples();

    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    // Read after prepareToPlay, because a processor may set its latency there from the rate and
    // block size.
    const auto latency = processor.getLatencySamples();

    // The input followed by the latency in silence, so that the tail comes out too.
    const auto totalSamples = numSamples + latency;
    // processBlock overwrites its buffer, so the work is done on a copy and the input stays intact
    // for the measurements. A new AudioBuffer holds undefined samples, so without the clear the
    // tail would be noise instead of silence.
    juce::AudioBuffer<float> work(numChannels, totalSamples);
    work.clear();
    for (int c = 0; c < numChannels; ++c)
        work.copyFrom(c, 0, input, c, 0, numSamples);

    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block may be shorter: 1000 samples, a latency of 100 and blocks of 512 give
        // 512, 512 and 76.
        const auto n = juce::jmin(blockSize, totalSamples - start);
        juce::AudioBuffer<float> block(work.getArrayOfWritePointers(), numChannels, start, n);
        processor.processBlock(block, midi);
        if (progress)
            progress((double) (start + n) / (double) totalSamples);
    }

    output.setSize(numChannels, numSamples);
    // The first input sample comes out at index latency, so copying from there lines the two up.
    // The range ends exactly at the end of the work buffer.
    for (int c = 0; c < numChannels; ++c)
        output.copyFrom(c, 0, work, c, latency, numSamples);

    RenderReport report;
    report.latencySamples = latency;
    report.inputPeakDb = peakDb(input);
    report.outputPeakDb = peakDb(output);
    report.inputLoudness = integratedLoudness(input, sampleRate, blockSize);
    report.outputLoudness = integratedLoudness(output, sampleRate, blockSize);
    report.clippedShare = clippedShare(input, processor.currentCurveSettings());
    processor.releaseResources();
    return report;
}
