#pragma once

#include <juce_graphics/juce_graphics.h>

/** Deterministic surface grain for the panel: fine horizontal brushing plus dither against
    banding in the dark gradients. The same seed always gives the same pixels. */
class PanelTexture
{
public:
    explicit PanelTexture(juce::int64 seed);

    /** Adds grain to area; strength is the streaks' amplitude in 8-bit levels. */
    void addGrain(juce::Image& image, juce::Rectangle<int> area, float strength) const;

private:
    juce::int64 seed;
};
