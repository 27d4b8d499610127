/*
 * Draws an on/off switch in both positions and stacks the frames into one transparent image, off
 * at the top. renderStrip hands each frame's rectangle to the supersampler, which calls paintFrame
 * with the origin moved to that frame, so the painting code works in frame units only. Both
 * positions share the track and thumb geometry below.
 */
#include "SwitchStripPainter.h"

#include "ArtworkStyle.h"
#include "Supersampler.h"

namespace
{
// Must stay above track, which is computed from it when the program starts.
const juce::Rectangle<float> frameArea(0.0f, 0.0f, (float) artwork::switchWidth,
                                       (float) artwork::switchHeight);
// The track is inset so that its glow and the thumb's shadow stay inside the frame.
const juce::Rectangle<float> track = frameArea.reduced(1.5f, 2.0f);
// With a 30 x 16 frame the track is 12 high, so a radius of 5 leaves 1 pixel of track around the
// thumb.
constexpr float thumbRadius = 5.0f;
} // namespace

SwitchStripPainter::SwitchStripPainter(juce::Colour colour)
    : onColour(colour)
{
}

juce::Image SwitchStripPainter::renderStrip() const
{
    using namespace artwork;
    juce::Image strip(juce::Image::ARGB, switchWidth, switchHeight * switchFrames, true,
                      juce::SoftwareImageType());
    const Supersampler supersampler(4);
    // Frame 1 is the lit one; the order must match what reads the strip.
    for (int frame = 0; frame < switchFrames; ++frame)
        supersampler.render(strip, {0, frame * switchHeight, switchWidth, switchHeight},
                            [&](juce::Graphics& g) { paintFrame(g, frame == 1); });
    return strip;
}

void SwitchStripPainter::paintFrame(juce::Graphics& g, bool on) const
{
    const auto corner = track.getHeight() * 0.5f;

    // The slot pressed into the panel: shadow above, a lit lip below.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), 0.0f, track.getY() - 1.0f,
                                           juce::Colours::white.withAlpha(0.10f), 0.0f,
                                           track.getBottom() + 1.0f, false));
    g.fillRoundedRectangle(track.expanded(1.0f), corner + 1.0f);

    if (on)
    {
        g.setGradientFill(juce::ColourGradient(onColour.brighter(0.15f), 0.0f, track.getY(),
                                               onColour.darker(0.35f), 0.0f, track.getBottom(), false));
        g.fillRoundedRectangle(track, corner);
        g.setColour(onColour.brighter(0.8f).withAlpha(0.35f));
        // Inset by 0.5 with a 0.8 line, the rim covers 0.1 to 0.9 inside the track's edge and does
        // not spill onto the slot.
        g.drawRoundedRectangle(track.reduced(0.5f), corner - 0.5f, 0.8f);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0a0b0c), 0.0f, track.getY(),
                                               artwork::wellColour.brighter(0.1f), 0.0f, track.getBottom(),
                                               false));
        g.fillRoundedRectangle(track, corner);
    }

    // The thumb: a small dark cap like the knobs' faces, at the end the switch points to.
    const auto inset = corner;
    // The thumb's centre coincides with that of the track's rounded end: x is 7.5 when off and
    // 22.5 when on, for a track from 1.5 to 28.5.
    const juce::Point<float> centre(on ? track.getRight() - inset : track.getX() + inset, track.getCentreY());
    const auto thumb = juce::Rectangle<float>(thumbRadius * 2.0f, thumbRadius * 2.0f).withCentre(centre);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // Painted before the cap, so only the part below and around it remains visible.
    g.fillEllipse(thumb.translated(0.0f, 0.8f).expanded(0.6f));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff6a6f72), 0.0f, thumb.getY(),
                                           juce::Colour(0xff26292b), 0.0f, thumb.getBottom(), false));
    g.fillEllipse(thumb);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    g.drawEllipse(thumb.reduced(0.4f), 0.6f);
}
