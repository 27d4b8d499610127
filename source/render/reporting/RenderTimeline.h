#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** The course of one render over time, for its picture (--plot): the peak of input and output in
    each of a fixed number of equal stretches of the file, their short-term loudness every 100 ms,
    and the share of input samples that reached the clipper in each second.

    The input side is filled on the input meter's thread and the output side on the output
    meter's thread; everything is read once both meters have given their results. */
class RenderTimeline
{
public:
    /** expectedFrames spreads the file over the stretches; a longer file adds stretches. */
    RenderTimeline(double sampleRate, juce::int64 expectedFrames, int stretches);

    /** countClipped tells how many samples of the frames [start, start + count) reach the clipper. */
    template <typename CountClipped>
    void addInput(const juce::AudioBuffer<float>& piece, int numFrames, CountClipped&& countClipped)
    {
        addPeaks(piece, numFrames, inputFramesSeen, inputPeak);
        forEachSpan(inputFramesSeen, numFrames, framesPerSecond,
                    [&](size_t second, int start, int count)
                    {
                        if (clippedPerSecond.size() <= second)
                            clippedPerSecond.resize(second + 1, 0.0f);
                        clippedPerSecond[second] += (float) countClipped(piece, start, count);
                        samplesPerSecond.resize(clippedPerSecond.size(), 0.0f);
                        samplesPerSecond[second] += (float) (count * piece.getNumChannels());
                    });
        inputFramesSeen += numFrames;
    }

    void addOutput(const juce::AudioBuffer<float>& piece, int numFrames)
    {
        addPeaks(piece, numFrames, outputFramesSeen, outputPeak);
        outputFramesSeen += numFrames;
    }

    double sampleRate() const { return rate; }
    juce::int64 frames() const { return inputFramesSeen; }

    std::vector<float> inputPeak, outputPeak;              // linear, per stretch
    std::vector<float> inputShortTerm, outputShortTerm;    // LUFS per 100 ms; -inf for silence
    std::vector<float> clippedPerSecond, samplesPerSecond; // their ratio is the share clipped

private:
    /** Cuts the frames [framesBefore, framesBefore + numFrames) of the render at every multiple of
        spanLength and calls visit(span index, start within the piece, count) for each part. */
    template <typename Visit>
    static void forEachSpan(juce::int64 framesBefore, int numFrames, juce::int64 spanLength, Visit&& visit)
    {
        for (int start = 0; start < numFrames;)
        {
            const auto span = (size_t) ((framesBefore + start) / spanLength);
            const auto count =
                (int) juce::jmin((juce::int64)(numFrames - start),
                                 (juce::int64)(span + 1) * spanLength - (framesBefore + start));
            visit(span, start, count);
            start += count;
        }
    }

    void addPeaks(const juce::AudioBuffer<float>& piece, int numFrames, juce::int64 framesBefore,
                  std::vector<float>& peaks) const;

    double rate;
    juce::int64 framesPerStretch, framesPerSecond;
    juce::int64 inputFramesSeen = 0, outputFramesSeen = 0;
};
