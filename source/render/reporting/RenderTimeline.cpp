#include "RenderTimeline.h"

RenderTimeline::RenderTimeline(double sampleRate, juce::int64 expectedFrames, int stretches)
    : rate(sampleRate)
    // Rounded up without adding first: a damaged header may claim up to the largest int64.
    , framesPerStretch(juce::jmax((juce::int64) 1, expectedFrames / juce::jmax(1, stretches) +
                                                       (expectedFrames % juce::jmax(1, stretches) != 0)))
    , framesPerSecond(juce::jmax((juce::int64) 1, (juce::int64) std::lround(sampleRate)))
{
}

void RenderTimeline::addPeaks(const juce::AudioBuffer<float>& piece, int numFrames, juce::int64 framesBefore,
                              std::vector<float>& peaks) const
{
    forEachSpan(framesBefore, numFrames, framesPerStretch,
                [&](size_t stretch, int start, int count)
                {
                    if (peaks.size() <= stretch)
                        peaks.resize(stretch + 1, 0.0f);
                    for (int channel = 0; channel < piece.getNumChannels(); ++channel)
                        peaks[stretch] =
                            juce::jmax(peaks[stretch], piece.getMagnitude(channel, start, count));
                });
}
