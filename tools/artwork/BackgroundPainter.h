#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the editor's background: the panel with its header, the recessed fields behind the
    clip visualiser, the output meter and the loudness read-out, the knob wells with their
    scales, and every caption (the editor draws no text of its own besides the read-out). */
class BackgroundPainter
{
public:
    /** The whole picture: panelWidth x panelHeight, RGB without alpha. */
    juce::Image render() const;

private:
    void paintPanel(juce::Graphics& g) const;
    void paintHeader(juce::Graphics& g) const;
    void paintVisualiserField(juce::Graphics& g) const;
    void paintMeterField(juce::Graphics& g) const;
    void paintLoudnessField(juce::Graphics& g) const;
    void paintControlPlate(juce::Graphics& g) const;
    void paintKnobWells(juce::Graphics& g) const;
    void paintSaturationGroup(juce::Graphics& g) const;

    /** A field set into the panel: dark, shadowed along its top, lit along its lower edge. */
    static void paintRecess(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                            juce::Colour fill);
};
