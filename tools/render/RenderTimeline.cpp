/*
 * Divides a render into equal stretches of frames and keeps the highest peak of each, whatever the
 * size of the pieces it arrives in.
 */
#include "RenderTimeline.h"

// The division rounds up, so 1000 frames in 300 stretches give 4 frames each; the floor of 1 keeps
// later divisions from dividing by zero.
RenderTimeline::RenderTimeline(double sampleRate, juce::int64 expectedFrames, int stretches)
    : rate(sampleRate)
    , framesPerStretch(
          juce::jmax((juce::int64) 1, (expectedFrames + stretches - 1) / juce::jmax(1, stretches)))
    , framesPerSecond(juce::jmax((juce::int64) 1, (juce::int64) std::lround(sampleRate)))
{
}

void RenderTimeline::addPeaks(const juce::AudioBuffer<float>& piece, int numFrames, juce::int64 framesBefore,
                              std::vector<float>& peaks) const
{
    for (int start = 0; start < numFrames;)
    {
        const auto stretch = (size_t) ((framesBefore + start) / framesPerStretch);
        // Stops at the stretch's end: with 4 frames per stretch and 6 before, the first count is
        // at most 2.
        const auto count =
            (int) juce::jmin((juce::int64)(numFrames - start),
                             (juce::int64)(stretch + 1) * framesPerStretch - (framesBefore + start));
        if (peaks.size() <= stretch)
            peaks.resize(stretch + 1, 0.0f);
        // Keeps the loudest channel, and what earlier pieces left in this stretch.
        for (int channel = 0; channel < piece.getNumChannels(); ++channel)
            peaks[stretch] = juce::jmax(peaks[stretch], piece.getMagnitude(channel, start, count));
        start += count;
    }
}
