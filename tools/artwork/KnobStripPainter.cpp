/*
 * Draws a knob as vector layers, once per frame, and stacks the frames into one tall transparent
 * image. renderStrip turns the frame number into a proportion and hands paintFrame to the
 * supersampler as a callback; paintFrame turns the proportion into one angle, which the arc, body
 * and pointer share so that they agree. They are painted in that order because later layers cover
 * earlier ones. The drawing code works around one centre in coordinates local to the frame, so
 * only the area given to the supersampler decides where a frame lands in the strip.
 */
#include "KnobStripPainter.h"

#include "ArtworkStyle.h"
#include "Supersampler.h"

namespace
{
const juce::Point<float> centre{artwork::knobSize * 0.5f, artwork::knobSize * 0.5f};

// The radii nest: the face ends at 28, the skirt at 34.5, and the 3.4-wide arc covers 38.3 to
// 41.7. The widest glow stroke, 11 across, reaches 40 + 5.5 = 45.5, so half of knobSize has to be
// at least that or the glow is cut off at the frame's edge.
constexpr float arcRadius = 40.0f;
constexpr float arcThickness = 3.4f;
constexpr float skirtRadius = 34.5f; // the body's outer edge: a 69 px knob
constexpr float faceRadius = 28.0f;
constexpr int knurlRidges = 60;

juce::Path arcPath(float fromAngle, float toAngle)
{
    juce::Path arc;
    // The last argument starts a new sub-path; without it the arc would be joined to the path's
    // origin by a straight line.
    arc.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, fromAngle, toAngle, true);
    return arc;
}

void strokeArc(juce::Graphics& g, const juce::Path& arc, float thickness)
{
    g.strokePath(
        arc, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path circle(float radius, juce::Point<float> at = centre)
{
    juce::Path path;
    path.addEllipse(at.x - radius, at.y - radius, radius * 2.0f, radius * 2.0f);
    return path;
}

// The gradient runs from radius above the centre to radius below it, so pass the radius of the
// shape being filled for both end colours to reach its edges.
juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, float radius)
{
    return juce::ColourGradient(top, centre.x, centre.y - radius, bottom, centre.x, centre.y + radius, false);
}
} // namespace

KnobStripPainter::KnobStripPainter(juce::Colour colour)
    : arcColour(colour)
{
}

juce::Image KnobStripPainter::renderStrip() const
{
    using namespace artwork;
    juce::Image strip(juce::Image::ARGB, knobSize, knobSize * knobFrames, true, juce::SoftwareImageType());
    const Supersampler supersampler(4);
    for (int frame = 0; frame < knobFrames; ++frame)
    {
        // Dividing by knobFrames - 1 puts the first frame at exactly 0 and the last at exactly 1;
        // with 101 frames, frame 50 would give 0.5. It needs at least two frames.
        const auto proportion = (float) frame / (float) (knobFrames - 1);
        supersampler.render(strip, {0, frame * knobSize, knobSize, knobSize},
                            [&](juce::Graphics& g) { paintFrame(g, proportion); });
    }
    return strip;
}

void KnobStripPainter::paintFrame(juce::Graphics& g, float proportion) const
{
    const auto angle = artwork::knobAngle(proportion);
    paintTrackAndArc(g, angle);
    paintBody(g, angle);
    paintPointer(g, angle);
}

void KnobStripPainter::paintTrackAndArc(juce::Graphics& g, float angle) const
{
    g.setColour(juce::Colour(0xff222527));
    strokeArc(g, arcPath(artwork::knobStartAngle, artwork::knobEndAngle), arcThickness);

    // At the minimum the value arc has no length, so the bare track is left. The small tolerance
    // absorbs rounding in the angle.
    if (angle <= artwork::knobStartAngle + 0.001f)
        return;

    const auto value = arcPath(artwork::knobStartAngle, angle);
    // A soft glow: wide, faint strokes under the arc.
    const float glowWidths[] = {11.0f, 8.0f, 5.5f};
    // The strokes share a centre line, so their alphas build up: the outer fringe gets 0.05 alone,
    // while the middle gets all three, 1 - 0.95 * 0.92 * 0.86, or about 0.25.
    const float glowAlphas[] = {0.05f, 0.08f, 0.14f};
    for (int i = 0; i < 3; ++i)
    {
        g.setColour(arcColour.withAlpha(glowAlphas[i]));
        strokeArc(g, value, glowWidths[i]);
    }
    g.setColour(arcColour);
    strokeArc(g, value, arcThickness);
    g.setColour(arcColour.brighter(0.6f).withAlpha(0.45f));
    strokeArc(g, value, 1.0f);
}

// Only the knurling follows the angle. The gradients, sheen and shadow stay put, so the light
// seems fixed while the knob turns beneath it.
void KnobStripPainter::paintBody(juce::Graphics& g, float angle) const
{
    // Shadow cast downwards onto the well.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.75f), centre.x, centre.y + 2.5f,
                                           juce::Colours::transparentBlack, centre.x,
                                           centre.y + 2.5f + skirtRadius + 3.5f, true));
    // The disc has the same radius as its gradient, 38, so the shadow fades out exactly at its
    // rim. Shifted down by 2.5, it shows 6 pixels below the skirt but only 1 above.
    g.fillPath(circle(skirtRadius + 3.5f, centre.translated(0.0f, 2.5f)));

    // Skirt: the knurled side of the knob, lit from above.
    const auto skirt = circle(skirtRadius);
    g.setGradientFill(vertical(juce::Colour(0xff62676a), juce::Colour(0xff151718), skirtRadius));
    g.fillPath(skirt);
    {
        juce::Graphics::ScopedSaveState state(g);
        // The ridge lines overrun the skirt by 1 pixel and this clip trims them to its round edge.
        // The saved state lifts the clip again before the rim is stroked.
        g.reduceClipRegion(skirt);
        for (int i = 0; i < knurlRidges; ++i)
        {
            const auto ridge = angle + (float) i * juce::MathConstants<float>::twoPi / (float) knurlRidges;
            const auto inner = artwork::pointOnCircle(centre, faceRadius + 0.5f, ridge);
            const auto outer = artwork::pointOnCircle(centre, skirtRadius + 1.0f, ridge);
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.drawLine({inner, outer}, 0.9f);
            const auto lit = 0.03f;
            // The light line follows its dark ridge by three quarters of the spacing: with 60
            // ridges 6 degrees apart, that is 4.5 degrees.
            const auto offset = 0.75f * juce::MathConstants<float>::twoPi / (float) knurlRidges;
            g.setColour(juce::Colours::white.withAlpha(lit + 0.05f * std::cos(ridge + offset)));
            g.drawLine({artwork::pointOnCircle(centre, faceRadius + 0.5f, ridge + offset),
                        artwork::pointOnCircle(centre, skirtRadius + 1.0f, ridge + offset)},
                       0.6f);
        }
    }
    g.setGradientFill(
        vertical(juce::Colours::white.withAlpha(0.22f), juce::Colours::white.withAlpha(0.0f), skirtRadius));
    // A stroke is centred on its path, so drawing 0.8 wide at 0.4 inside the skirt keeps the
    // highlight's outer edge on the skirt's own.
    g.strokePath(circle(skirtRadius - 0.4f), juce::PathStrokeType(0.8f));

    // Ring of shadow where the face meets the skirt.
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    // The ring covers radii 27.8 to 29.4; the face, filled afterwards, hides the innermost 0.2 and
    // leaves no gap between them.
    g.strokePath(circle(faceRadius + 0.6f), juce::PathStrokeType(1.6f));

    // Face: brushed, slightly domed cap.
    const auto face = circle(faceRadius);
    g.setGradientFill(vertical(juce::Colour(0xff464a4d), juce::Colour(0xff212325), faceRadius));
    g.fillPath(face);
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(face);
        // Concentric machining rings.
        for (float r = 1.5f; r < faceRadius; r += 1.25f)
        {
            // Each step of 1.25 raises r * 0.8 by 1, so the parity flips from ring to ring: 1.5
            // gives 1 (dark), 2.75 gives 2 (light), 4.0 gives 3 (dark).
            const auto alternate = ((int) (r * 0.8f) % 2) == 0;
            g.setColour(alternate ? juce::Colours::white.withAlpha(0.018f)
                                  : juce::Colours::black.withAlpha(0.04f));
            g.strokePath(circle(r), juce::PathStrokeType(0.6f));
        }
        // Sheen from a light above and to the left.
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.13f), centre.x - 6.0f,
                                               centre.y - 14.0f, juce::Colours::white.withAlpha(0.0f),
                                               centre.x - 6.0f, centre.y + 10.0f, true));
        g.fillPath(face);
    }
    g.setGradientFill(
        vertical(juce::Colours::white.withAlpha(0.30f), juce::Colours::black.withAlpha(0.35f), faceRadius));
    g.strokePath(circle(faceRadius - 0.5f), juce::PathStrokeType(1.0f));
}

void KnobStripPainter::paintPointer(juce::Graphics& g, float angle) const
{
    const auto inner = artwork::pointOnCircle(centre, 11.0f, angle);
    // The rounded cap adds half the stroke width, so the tip ends at 24.5 + 1.7 = 26.2, still
    // inside the face.
    const auto outer = artwork::pointOnCircle(centre, 24.5f, angle);
    juce::Path pointer;
    pointer.startNewSubPath(inner);
    pointer.lineTo(outer);
    const juce::PathStrokeType stroke(3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour(juce::Colours::black.withAlpha(0.5f));
    // The offset is applied to the finished stroke, so the shadow falls straight down whatever the
    // pointer's angle.
    g.strokePath(pointer, stroke, juce::AffineTransform::translation(0.0f, 1.2f));
    g.setColour(juce::Colour(0xffeef1f2));
    g.strokePath(pointer, stroke);
}
