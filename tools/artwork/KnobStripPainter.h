#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the frames of one knob strip: a dark knurled knob whose pointer turns clockwise with
    the value, ringed by a faint track and a value arc in the knob's colour. */
class KnobStripPainter
{
public:
    explicit KnobStripPainter(juce::Colour arcColour);

    /** All frames stacked vertically, minimum at the top: knobSize x knobSize * knobFrames, ARGB. */
    juce::Image renderStrip() const;

    /** One frame at a value proportion of 0..1, in a knobSize x knobSize area at the origin. */
    void paintFrame(juce::Graphics& g, float proportion) const;

private:
    void paintTrackAndArc(juce::Graphics& g, float angle) const;
    void paintBody(juce::Graphics& g, float angle) const;
    void paintPointer(juce::Graphics& g, float angle) const;

    juce::Colour arcColour;
};
