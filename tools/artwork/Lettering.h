#pragma once

#include <juce_graphics/juce_graphics.h>

/** Places single lines of text by their visible ink rather than by their advance boxes, so
    letter-spaced captions sit exactly centred (extra kerning also trails the last glyph). */
class Lettering
{
public:
    enum class Align
    {
        left,
        centre,
        right
    };

    /** Draws text with its baseline at baselineY; x is the left edge, centre or right edge. */
    static void draw(juce::Graphics& g, const juce::String& text, const juce::Font& font, float x,
                     float baselineY, Align align = Align::centre);

    /** Width of the text's ink. */
    static float inkWidth(const juce::String& text, const juce::Font& font);
};
