#include "ResampledSource.h"

#include <cmath>

#include <soxr.h>

namespace
{
// Source frames read at once: the only buffer that grows with the programme's channels.
constexpr int blockFrames = 4096;

juce::String rateText(double rate)
{
    return juce::String(rate, rate == std::floor(rate) ? 0 : 3) + " Hz";
}
} // namespace

ResampledSource::ResampledSource(std::unique_ptr<FrameSource> wrapped, double rate)
    : source(std::move(wrapped))
    , targetRate(rate)
{
    const auto channels = source->numChannels();
    const auto what =
        "cannot resample from " + rateText(source->sampleRate()) + " to " + rateText(targetRate);
    if (channels <= 0)
    {
        setupError = what + ": no channels";
        return;
    }

    const auto io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const auto quality = soxr_quality_spec(SOXR_VHQ, 0);
    // One thread per file: a batch already renders files side by side.
    const auto runtime = soxr_runtime_spec(1);
    soxr_error_t problem = nullptr;
    resampler =
        soxr_create(source->sampleRate(), targetRate, (unsigned) channels, &problem, &io, &quality, &runtime);
    if (problem != nullptr || resampler == nullptr)
    {
        if (resampler != nullptr)
            soxr_delete(resampler);
        resampler = nullptr;
        setupError = what + ": " + soxr_strerror(problem);
        return;
    }

    sourceBlock.setSize(channels, blockFrames);
    inputChannels.resize((size_t) channels);
    outputChannels.resize((size_t) channels);
    startStream();
}

ResampledSource::~ResampledSource()
{
    if (resampler != nullptr)
        soxr_delete(resampler);
}

juce::int64 ResampledSource::resampledLength(juce::int64 sourceFrames) const
{
    const auto sourceRate = source->sampleRate();
    if (sourceRate <= 0.0 || sourceFrames <= 0)
        return 0;
    // Exact for whole-Hz rates: the product is an integer below 2^64, and a quotient that is
    // exactly a half is representable, so it rounds up as it should.
    const auto exact = (long double) sourceFrames * (long double) targetRate / (long double) sourceRate;
    return (juce::int64) std::floor(exact + 0.5L);
}

juce::int64 ResampledSource::declaredFrames() const
{
    return resampledLength(source->declaredFrames());
}

juce::int64 ResampledSource::framesPresent() const
{
    return resampledLength(source->framesPresent());
}

void ResampledSource::startStream()
{
    blockStart = blockEnd = 0;
    framesIn = framesOut = 0;
    sourceEnded = false;
    finished = false;
    processingError.clear();
    // libsoxr computes the length of its flushed tail with a rounded ratio, which can lose the
    // last frame when the exact length ends in a half (480 frames from 96 to 44.1 kHz give 220
    // frames instead of 220.5 rounded up). A few frames of silence after the source, enough for
    // two more output frames, let it make more than that, and the tail is cut to the exact count;
    // the frames are the same, as libsoxr's own flush also continues the input with silence.
    silenceToFeed = (int) std::ceil(2.0 * source->sampleRate() / targetRate) + 1;
}

void ResampledSource::refillBlock()
{
    blockStart = 0;
    if (!sourceEnded)
    {
        blockEnd = juce::jmax(0, source->read(sourceBlock, blockFrames));
        framesIn += blockEnd;
        if (blockEnd > 0)
            return;
        sourceEnded = true;
    }
    blockEnd = juce::jmin(silenceToFeed, blockFrames);
    sourceBlock.clear(0, blockEnd);
    silenceToFeed -= blockEnd;
}

int ResampledSource::read(juce::AudioBuffer<float>& buffer, int numFrames)
{
    if (resampler == nullptr)
        return 0;

    int produced = 0;
    while (produced < numFrames && !finished)
    {
        if (blockStart == blockEnd)
            refillBlock();
        // With the source and the silence after it all taken, a null input flushes the tail.
        const bool flushing = blockStart == blockEnd;
        for (size_t channel = 0; channel < inputChannels.size(); ++channel)
        {
            inputChannels[channel] = sourceBlock.getReadPointer((int) channel, blockStart);
            outputChannels[channel] = buffer.getWritePointer((int) channel, produced);
        }

        size_t taken = 0;
        size_t made = 0;
        const auto problem = soxr_process(resampler, flushing ? nullptr : inputChannels.data(),
                                          (size_t) (blockEnd - blockStart), &taken, outputChannels.data(),
                                          (size_t) (numFrames - produced), &made);
        if (problem != nullptr)
        {
            processingError = juce::String("resampling failed: ") + problem;
            finished = true;
            break;
        }
        blockStart += (int) taken;

        auto delivered = (juce::int64) made;
        if (sourceEnded)
        {
            const auto remaining = resampledLength(framesIn) - framesOut;
            delivered = juce::jmin(delivered, remaining);
            // Not expected, given the silence fed: the count is kept even if libsoxr stops short.
            if (flushing && made == 0)
            {
                delivered = juce::jmin(remaining, (juce::int64)(numFrames - produced));
                buffer.clear(produced, (int) delivered);
            }
            finished = delivered == remaining;
        }
        produced += (int) delivered;
        framesOut += delivered;
    }
    return produced;
}

bool ResampledSource::rewind()
{
    if (resampler == nullptr)
        return false;
    const auto sourceRewound = source->rewind();
    startStream();
    if (const auto problem = soxr_clear(resampler))
    {
        processingError = juce::String("resampling failed: ") + problem;
        finished = true;
        return false;
    }
    return sourceRewound;
}

juce::String ResampledSource::damage() const
{
    const auto sourceDamage = source->damage();
    if (processingError.isEmpty())
        return sourceDamage;
    return sourceDamage.isEmpty() ? processingError : sourceDamage + "; " + processingError;
}
