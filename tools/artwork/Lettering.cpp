/*
 * Lays a line out at the origin, measures its bounding box, then shifts the glyphs so that the
 * box's left edge, middle or right edge lands on x. Drawing and measuring share one layout helper,
 * so their widths agree.
 */
#include "Lettering.h"

namespace
{
juce::GlyphArrangement arrange(const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    return glyphs;
}
} // namespace

void Lettering::draw(juce::Graphics& g, const juce::String& text, const juce::Font& font, float x,
                     float baselineY, Align align)
{
    auto glyphs = arrange(text, font);
    const auto ink = glyphs.getBoundingBox(0, -1, true);
    // Cancels the box's own offset: a box from 1 to 31, centred on x = 100, moves by 100 - 1 - 15
    // = 84 and spans 85 to 115.
    auto left = x - ink.getX();
    if (align == Align::centre)
        left -= ink.getWidth() * 0.5f;
    else if (align == Align::right)
        left -= ink.getWidth();
    glyphs.moveRangeOfGlyphs(0, -1, left, baselineY);
    glyphs.draw(g);
}

float Lettering::inkWidth(const juce::String& text, const juce::Font& font)
{
    return arrange(text, font).getBoundingBox(0, -1, true).getWidth();
}
