#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the two frames of an on/off switch: a small slide switch set into the panel, its thumb
    on the left and the track dark when off, on the right with the track lit in the switch's colour
    when on. */
class SwitchStripPainter
{
public:
    explicit SwitchStripPainter(juce::Colour onColour);

    /** Off above on: switchWidth x switchHeight * switchFrames, ARGB. */
    juce::Image renderStrip() const;

    /** One frame in a switchWidth x switchHeight area at the origin. */
    void paintFrame(juce::Graphics& g, bool on) const;

private:
    juce::Colour onColour;
};
