#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The warning laid over the clip picture while the Listen switch is on: the picture tinted and
    framed in the switch's colour, with a caption across its middle. The editor is scaled as a
    whole, so the caption and the frame grow in the panel's pixels as the editor shrinks and stay
    readable on screen at every size. The picture shows through, and clicks go through to it. */
class ListeningIndicator : public juce::Component
{
public:
    ListeningIndicator();

    void paint(juce::Graphics& g) override;

    static constexpr const char* caption = "LISTENING TO THE DIFFERENCE";
    /** The caption's height in the panel's pixels at full size; at smaller sizes it grows so that
        it is never less than smallestCaptionPixels high on screen (while it fits the picture). */
    static constexpr float captionHeight = 22.0f;
    static constexpr float smallestCaptionPixels = 11.0f;

    /** The plate behind the caption when the panel is shown at this scale, in this component's
        pixels. */
    juce::Rectangle<float> captionPlate(float scale) const;

private:
    juce::Font captionFont(float scale) const;

    /** The captions' face on the background picture. */
    const juce::Typeface::Ptr captionFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListeningIndicator)
};
