#include "BackgroundPainter.h"

#include "ArtworkStyle.h"
#include "Lettering.h"
#include "LogoPainter.h"
#include "PanelTexture.h"

namespace
{
using Align = Lettering::Align;

// The raised plate carrying the knobs, as wide as the clip display above it.
const juce::Rectangle<float> controlPlate = main_panel_layout::controlPlateArea.toFloat();

void caption(juce::Graphics& g, const juce::String& text, float x, float baseline,
             Align align = Align::centre)
{
    g.setColour(artwork::captionColour);
    Lettering::draw(g, text, artwork::font("Condensed Bold", 12.5f, 0.14f), x, baseline, align);
}

void smallPrint(juce::Graphics& g, const juce::String& text, float x, float baseline,
                Align align = Align::centre)
{
    g.setColour(artwork::dimTextColour);
    Lettering::draw(g, text, artwork::font("Condensed Bold", 9.5f, 0.1f), x, baseline, align);
}
} // namespace

juce::Image BackgroundPainter::render() const
{
    using namespace artwork;
    juce::Image image(juce::Image::RGB, panelWidth, panelHeight, true, juce::SoftwareImageType());
    juce::Graphics g(image);

    paintPanel(g);
    paintHeader(g);
    const PanelTexture texture(0x05f2e1);
    texture.addGrain(image, {0, 0, panelWidth, headerHeight}, 1.3f);
    texture.addGrain(image, {0, headerHeight, panelWidth, panelHeight - headerHeight}, 0.9f);

    paintVisualiserField(g);
    paintMeterField(g);
    paintLoudnessField(g);
    paintControlPlate(g);
    paintKnobWells(g);
    paintSaturationGroup(g);
    return image;
}

void BackgroundPainter::paintPanel(juce::Graphics& g) const
{
    using namespace artwork;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff36393a), 0.0f, (float) headerHeight,
                                           juce::Colour(0xff2b2d2e), 0.0f, (float) panelHeight, false));
    g.fillAll();

    // A broad, faint pool of light over the middle of the panel.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.025f), panelWidth * 0.5f, 250.0f,
                                           juce::Colours::white.withAlpha(0.0f), panelWidth * 0.5f + 620.0f,
                                           250.0f, true));
    g.fillAll();

    // Darker corners.
    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, panelWidth * 0.5f,
                                           panelHeight * 0.55f, juce::Colours::black.withAlpha(0.16f), 0.0f,
                                           (float) panelHeight + 60.0f, true));
    g.fillAll();
}

void BackgroundPainter::paintHeader(juce::Graphics& g) const
{
    using namespace artwork;
    const auto header = juce::Rectangle<float>(0.0f, 0.0f, (float) panelWidth, (float) headerHeight);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3e4244), 0.0f, 0.0f, juce::Colour(0xff323537),
                                           0.0f, header.getBottom(), false));
    g.fillRect(header);
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.fillRect(0.0f, 0.0f, header.getWidth(), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.04f));
    g.fillRect(0.0f, header.getBottom() - 2.0f, header.getWidth(), 1.0f);
    g.setColour(juce::Colour(0xff141516));
    g.fillRect(0.0f, header.getBottom() - 1.0f, header.getWidth(), 1.0f);

    // The header stands proud of the panel: a short shadow below it.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.35f), 0.0f, header.getBottom(),
                                           juce::Colours::transparentBlack, 0.0f, header.getBottom() + 7.0f,
                                           false));
    g.fillRect(0.0f, header.getBottom(), header.getWidth(), 7.0f);

    LogoPainter::paint(g, {36.0f, 20.0f, 40.0f, 40.0f});

    const auto titleX = 90.0f;
    const auto titleBaseline = 45.0f;
    const auto light = font("ExtraLight", 34.0f, 0.02f);
    const auto bold = font("Bold", 34.0f, 0.02f);
    g.setColour(juce::Colour(0xffe9edee));
    Lettering::draw(g, "Ostrel", light, titleX, titleBaseline, Align::left);
    const auto gap = light.getHeight() * 0.28f;
    Lettering::draw(g, "Zorozir", bold, titleX + Lettering::inkWidth("Ostrel", light) + gap, titleBaseline,
                    Align::left);

    g.setColour(accent.withAlpha(0.85f));
    Lettering::draw(g, juce::String::fromUTF8("8\xc3\x97 OVERSAMPLED CLIPPER"), font("Bold", 9.5f, 0.32f),
                    titleX + 1.0f, 62.0f, Align::left);

    g.setColour(juce::Colour(0xffa3a9ac));
    Lettering::draw(g, "Ostrel Audio", font("Book", 15.0f, 0.08f), 1056.0f, 45.0f, Align::right);
}

void BackgroundPainter::paintRecess(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                                    juce::Colour fill)
{
    // Lit lower lip and shadowed upper lip just outside the field.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.45f), 0.0f, area.getY() - 1.0f,
                                           juce::Colours::white.withAlpha(0.09f), 0.0f,
                                           area.getBottom() + 1.0f, false));
    g.fillRoundedRectangle(area.expanded(1.0f), cornerSize + 1.0f);

    g.setGradientFill(
        juce::ColourGradient(fill, 0.0f, area.getY(), fill.brighter(0.12f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, cornerSize);

    // Inner shadow along the top and, fainter, the sides.
    juce::Graphics::ScopedSaveState state(g);
    juce::Path clip;
    clip.addRoundedRectangle(area, cornerSize);
    g.reduceClipRegion(clip);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), 0.0f, area.getY(),
                                           juce::Colours::transparentBlack, 0.0f, area.getY() + 9.0f, false));
    g.fillRect(area.withHeight(9.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.25f), area.getX(), 0.0f,
                                           juce::Colours::transparentBlack, area.getX() + 5.0f, 0.0f, false));
    g.fillRect(area.withWidth(5.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.25f), area.getRight(), 0.0f,
                                           juce::Colours::transparentBlack, area.getRight() - 5.0f, 0.0f,
                                           false));
    g.fillRect(area.withLeft(area.getRight() - 5.0f));
}

void BackgroundPainter::paintVisualiserField(juce::Graphics& g) const
{
    using namespace artwork;
    const auto field = visualiserArea.toFloat();
    paintRecess(g, field, 4.0f, displayColour);

    // Graticule on the visualiser's own level scale; the display draws the 0 dB line itself.
    const auto yFor = [&field](float decibels)
    { return field.getY() + field.getHeight() * (1.0f - levelPosition(decibels)); };
    for (int i = 1; i < 12; ++i)
    {
        const auto x = std::round(field.getX() + field.getWidth() * (float) i / 12.0f);
        g.setColour(juce::Colours::white.withAlpha(0.022f));
        g.fillRect(x, field.getY() + 6.0f, 1.0f, field.getHeight() - 12.0f);
    }
    const float lines[] = {-6.0f, -12.0f, -18.0f, -24.0f, -30.0f};
    for (auto decibels : lines)
    {
        const auto y = std::round(yFor(decibels));
        g.setColour(juce::Colours::white.withAlpha(0.045f));
        g.fillRect(field.getX() + 1.0f, y, field.getWidth() - 2.0f, 1.0f);
        g.setColour(dimTextColour.withAlpha(0.75f));
        Lettering::draw(g, juce::String((int) decibels), font("Condensed Bold", 9.0f),
                        field.getRight() - 6.0f, y - 3.0f, Align::right);
    }
    g.setColour(dimTextColour.withAlpha(0.75f));
    Lettering::draw(g, "0", font("Condensed Bold", 9.0f), field.getRight() - 6.0f,
                    std::round(yFor(0.0f)) - 3.0f, Align::right);

    const auto captionBaseline = (float) clipHistoryCaptionBaseline;
    caption(g, "CLIP HISTORY", field.getX() + 2.0f, captionBaseline, Align::left);

    // The Listen switch belongs to the picture: it sits after the caption, labelled like the
    // Saturate switch, with a short rule between the caption and the switch.
    const auto switchArea = listenSwitchArea.toFloat();
    g.setColour(juce::Colour(0xff4f5558));
    g.fillRect(switchArea.getX() - 12.0f, switchArea.getY() + 2.0f, 1.0f, switchArea.getHeight() - 4.0f);
    g.setColour(dimTextColour.brighter(0.2f));
    Lettering::draw(g, "LISTEN", font("Condensed Bold", 9.5f, 0.3f), switchArea.getRight() + 6.0f,
                    switchArea.getCentreY() + 3.5f, Align::left);

    // Legend for the band the display draws between 0 dBFS and the threshold.
    const auto legendRight = field.getRight() - 2.0f;
    const auto legendFont = font("Condensed Bold", 9.5f, 0.14f);
    const auto textWidth = Lettering::inkWidth("CLIPPING ZONE", legendFont);
    const juce::Rectangle<float> swatch(legendRight - textWidth - 18.0f, field.getBottom() + 10.0f, 10.0f,
                                        10.0f);
    g.setColour(juce::Colour(0xff5cffec).withAlpha(0.28f));
    g.fillRoundedRectangle(swatch, 1.5f);
    g.setColour(juce::Colour(0xff8c9396));
    g.drawRoundedRectangle(swatch, 1.5f, 0.8f);
    g.setColour(dimTextColour.brighter(0.3f));
    Lettering::draw(g, "CLIPPING ZONE", legendFont, legendRight, captionBaseline, Align::right);
}

void BackgroundPainter::paintMeterField(juce::Graphics& g) const
{
    using namespace artwork;
    const auto field = meterArea.toFloat();
    paintRecess(g, field, 4.0f, displayColour);

    // A slot for the two bars, with a hairline between them.
    const auto slot = meterBarsArea.toFloat().expanded(1.0f, 1.0f);
    g.setColour(juce::Colour(0xff08090a));
    g.fillRoundedRectangle(slot, 1.5f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.drawRoundedRectangle(slot.expanded(0.5f), 2.0f, 1.0f);
    g.setColour(juce::Colour(0xff1c1e1f));
    g.fillRect(slot.getCentreX() - 0.5f, slot.getY(), 1.0f, slot.getHeight());

    smallPrint(g, "L", (float) meterBarsArea.getX() + 3.0f, field.getBottom() - 5.0f);
    smallPrint(g, "R", (float) meterBarsArea.getX() + 11.0f, field.getBottom() - 5.0f);

    caption(g, "OUTPUT", field.getCentreX(), field.getBottom() + 19.0f);
}

void BackgroundPainter::paintLoudnessField(juce::Graphics& g) const
{
    using namespace artwork;
    // One display module: a title strip above the area where the editor prints the read-out.
    const auto readout = loudnessArea.toFloat();
    const auto box = main_panel_layout::loudnessBoxArea.toFloat();
    paintRecess(g, box, 4.0f, displayColour);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRect(box.getX() + 8.0f, readout.getY() - 4.0f, box.getWidth() - 16.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    g.fillRect(box.getX() + 8.0f, readout.getY() - 3.0f, box.getWidth() - 16.0f, 1.0f);
    g.setColour(captionColour.withAlpha(0.85f));
    Lettering::draw(g, "LOUDNESS", font("Condensed Bold", 10.5f, 0.2f), box.getCentreX(),
                    readout.getY() - 10.0f);
    smallPrint(g, "CLICK TO RESET", box.getCentreX(), box.getBottom() - 11.0f);
}

void BackgroundPainter::paintControlPlate(juce::Graphics& g) const
{
    const auto plate = controlPlate;
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.fillRoundedRectangle(plate.translated(0.0f, 2.0f).expanded(1.0f), 7.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.035f), 0.0f, plate.getY(),
                                           juce::Colours::white.withAlpha(0.01f), 0.0f, plate.getBottom(),
                                           false));
    g.fillRoundedRectangle(plate, 6.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.09f), 0.0f, plate.getY(),
                                           juce::Colours::black.withAlpha(0.25f), 0.0f, plate.getBottom(),
                                           false));
    g.drawRoundedRectangle(plate.reduced(0.5f), 6.0f, 1.0f);
}

void BackgroundPainter::paintKnobWells(juce::Graphics& g) const
{
    using namespace artwork;
    for (const auto& knob : knobs)
    {
        const auto bounds = knobBounds(knob);
        const auto centre = bounds.getCentre();
        const auto radius = bounds.getWidth() * 0.5f;

        // Bevelled lip: shadow above, light below, as if the well were pressed into the panel.
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.5f), 0.0f,
                                               bounds.getY() - 2.0f, juce::Colours::white.withAlpha(0.10f),
                                               0.0f, bounds.getBottom() + 2.0f, false));
        g.fillEllipse(bounds.expanded(1.5f));

        g.setGradientFill(juce::ColourGradient(wellColour, centre.x, centre.y, juce::Colour(0xff111314),
                                               centre.x, centre.y + radius, true));
        g.fillEllipse(bounds);
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.7f), 0.0f, bounds.getY(),
                                               juce::Colours::transparentBlack, 0.0f, bounds.getCentreY(),
                                               false));
        g.drawEllipse(bounds.reduced(1.0f), 2.0f);

        // Scale: eleven ticks over the pointer's travel, the end values beside the ends.
        for (int i = 0; i <= 10; ++i)
        {
            const auto angle = knobAngle((float) i / 10.0f);
            const auto major = i == 0 || i == 5 || i == 10;
            const auto inner = pointOnCircle(centre, radius + 4.0f, angle);
            const auto outer = pointOnCircle(centre, radius + (major ? 8.5f : 7.0f), angle);
            g.setColour(major ? juce::Colour(0xff8a9194) : juce::Colour(0xff5d6366));
            g.drawLine({inner, outer}, major ? 1.5f : 1.1f);
        }
        const auto labelFont = font("Condensed Bold", 10.0f, 0.04f);
        g.setColour(dimTextColour.brighter(0.25f));
        const auto minimum = pointOnCircle(centre, radius + 13.0f, knobStartAngle);
        const auto maximum = pointOnCircle(centre, radius + 13.0f, knobEndAngle);
        Lettering::draw(g, knob.minimumText, labelFont, minimum.x + 2.0f, minimum.y + 9.0f, Align::right);
        Lettering::draw(g, knob.maximumText, labelFont, maximum.x - 2.0f, maximum.y + 7.0f, Align::left);

        caption(g, knob.caption, centre.x, bounds.getBottom() + 26.0f);
    }
}

void BackgroundPainter::paintSaturationGroup(juce::Graphics& g) const
{
    using namespace artwork;
    // The two saturation knobs share one bracket under their captions. The Saturate switch and the
    // bracket's caption sit together in a gap in its middle, the switch on the left.
    const auto left = knobBounds(knobs[2]).getCentreX() - 40.0f;
    const auto right = knobBounds(knobs[3]).getCentreX() + 40.0f;
    const auto y = (float) saturationBracketY;
    const auto labelFont = font("Condensed Bold", 9.5f, 0.3f);
    const auto switchArea = saturateSwitchArea.toFloat();
    const auto labelLeft = switchArea.getRight() + 6.0f;
    const auto gapLeft = switchArea.getX() - 8.0f;
    const auto gapRight = labelLeft + Lettering::inkWidth("SATURATION", labelFont) + 10.0f;

    g.setColour(juce::Colour(0xff4f5558));
    g.fillRect(left, y, gapLeft - left, 1.0f);
    g.fillRect(gapRight, y, right - gapRight, 1.0f);
    g.fillRect(left, y - 5.0f, 1.0f, 6.0f);
    g.fillRect(right - 1.0f, y - 5.0f, 1.0f, 6.0f);
    g.setColour(dimTextColour.brighter(0.2f));
    Lettering::draw(g, "SATURATION", labelFont, labelLeft, y + 3.5f, Align::left);
}
