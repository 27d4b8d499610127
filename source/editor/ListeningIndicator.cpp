/*
 * Paints a translucent tint, a frame and a centred caption on a plate, with sizes that depend on
 * the scale at which the component is shown. paint obtains that scale and passes it to
 * captionFont, which also determines the plate's size, so text and plate always match.
 */
#include "ListeningIndicator.h"

#include "Fonts.h"
#include "MainPanelLayout.h"

namespace
{
constexpr float captionKerning = 0.14f;
} // namespace

ListeningIndicator::ListeningIndicator()
    : captionFace(juce::Typeface::createSystemTypefaceFor(Fonts::DejaVuSansCondensedBold_ttf,
                                                          (size_t) Fonts::DejaVuSansCondensedBold_ttfSize))
{
    setInterceptsMouseClicks(false, false);
}

juce::Font ListeningIndicator::captionFont(float scale) const
{
    // Measured at height 1, the caption's width is also its width per unit of height, which the
    // limit below divides by.
    auto font = juce::Font(captionFace).withHeight(1.0f).withExtraKerningFactor(captionKerning);
    // At scale 1 this gives 22; at 0.25 it gives 11 / 0.25 = 44, unless the width limit is lower.
    auto height = juce::jmax(captionHeight, smallestCaptionPixels / scale);
    // However small the editor, the caption stays on one line inside the picture.
    const auto widthPerHeight = font.getStringWidthFloat(caption);
    height = juce::jmin(height, (float) getWidth() * 0.9f / widthPerHeight);
    return font.withHeight(height);
}

juce::Rectangle<float> ListeningIndicator::captionPlate(float scale) const
{
    const auto font = captionFont(scale);
    const auto textWidth = font.getStringWidthFloat(caption);
    const auto padding = font.getHeight() * 0.6f;
    return juce::Rectangle<float>(textWidth + 2.0f * padding, font.getHeight() * 1.7f)
        .withCentre(getLocalBounds().toFloat().getCentre());
}

void ListeningIndicator::paint(juce::Graphics& g)
{
    const auto colour = main_panel_layout::listenColour;
    // The lower limit keeps the divisions by scale finite.
    const auto scale = juce::jmax(0.01f, juce::Component::getApproximateScaleFactorForComponent(this));
    const auto bounds = getLocalBounds().toFloat();

    g.setColour(colour.withAlpha(0.10f));
    g.fillRect(bounds);
    // At scale 0.25 the frame is 6 wide, which is 1.5 on screen. Insetting by half the width keeps
    // the whole stroke inside the bounds.
    const auto frameWidth = juce::jmax(2.0f, 1.5f / scale);
    g.setColour(colour.withAlpha(0.85f));
    g.drawRoundedRectangle(bounds.reduced(frameWidth * 0.5f), 4.0f, frameWidth);

    const auto font = captionFont(scale);
    const auto plate = captionPlate(scale);
    const auto corner = plate.getHeight() * 0.2f;
    g.setColour(juce::Colour(0xff161819).withAlpha(0.88f));
    g.fillRoundedRectangle(plate, corner);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawRoundedRectangle(plate, corner, juce::jmax(1.0f, 1.0f / scale));

    g.setColour(colour);
    g.setFont(font);
    // The extra kerning also trails the last letter: half of it to the right centres the ink.
    const auto trailingSpace = font.getHeight() * captionKerning;
    g.drawText(caption, plate.translated(trailingSpace * 0.5f, 0.0f), juce::Justification::centred, false);
}
