/*
 * Scales a badge designed 40 pixels wide to the width of the given area and paints it from back to
 * front: shadow, disc, ring, wave. Line widths scale too, down to a floor set by the caller.
 */
#include "LogoPainter.h"

#include "ArtworkStyle.h"

namespace
{
// Proportions of the header's 40-pixel badge, which set the look.
constexpr float designDiameter = 40.0f;
constexpr float ringWidth = 1.6f;
constexpr float waveWidth = 2.0f;
} // namespace

void LogoPainter::paint(juce::Graphics& g, juce::Rectangle<float> area, float minimumLine)
{
    const auto unit = area.getWidth() / designDiameter;
    const auto centre = area.getCentre();
    const auto radius = area.getWidth() * 0.5f;
    const auto ring = juce::jmax(minimumLine, ringWidth * unit);
    // The wave's floor is a quarter higher than the ring's, so it stays the heavier line: for a
    // 15-pixel badge and a minimum of 1, the ring goes from 0.6 to 1 and the wave from 0.75 to
    // 1.25.
    const auto waveLine = juce::jmax(minimumLine * 1.25f, waveWidth * unit);

    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.fillEllipse(area.translated(0.0f, unit));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1d2021), centre.x, area.getY(),
                                           juce::Colour(0xff141617), centre.x, area.getBottom(), false));
    g.fillEllipse(area);
    g.setColour(artwork::accent.withAlpha(0.9f));
    // Half the ring's width would put its outer edge on the disc's rim; the extra eighth leaves a
    // thin dark border outside it.
    g.drawEllipse(area.reduced(ring * 0.625f), ring);

    juce::Path wave;
    const auto halfWidth = radius * 0.62f;
    const auto amplitude = radius * 0.46f;
    const auto ceiling = amplitude * 0.62f;
    for (int i = 0; i <= 64; ++i)
    {
        const auto t = (float) i / 64.0f;
        // The limit is 0.62 of the amplitude, which the sine passes at about 38 degrees, so each
        // crest is flat from there to about 142 degrees.
        const auto y =
            juce::jlimit(-ceiling, ceiling, amplitude * std::sin(t * juce::MathConstants<float>::twoPi));
        const juce::Point<float> p{centre.x - halfWidth + t * 2.0f * halfWidth, centre.y - y};
        if (i == 0)
            wave.startNewSubPath(p);
        else
            wave.lineTo(p);
    }
    g.setColour(artwork::accent);
    g.strokePath(wave,
                 juce::PathStrokeType(waveLine, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
