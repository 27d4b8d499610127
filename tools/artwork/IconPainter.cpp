#include "IconPainter.h"

#include "LogoPainter.h"
#include "Supersampler.h"

juce::Image IconPainter::render(int size) const
{
    juce::Image icon(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    const auto extent = (float) size;

    // Eight times over for the small sizes, whose every pixel shows; four is plenty above.
    Supersampler(size < 128 ? 8 : 4)
        .render(icon, icon.getBounds(),
                [extent, size](juce::Graphics& g)
                {
                    // No line thinner than a pixel of the finished icon.
                    const auto minimumLine = 1.0f;
                    if (size < smallTileSize)
                    {
                        LogoPainter::paint(g, {0.5f, 0.0f, extent - 1.0f, extent - 1.0f}, minimumLine);
                        return;
                    }
                    // hicolor icons keep a small margin inside their square.
                    const auto tile = juce::Rectangle<float>(extent, extent).reduced(extent / 16.0f);
                    paintTile(g, tile);
                    LogoPainter::paint(
                        g, tile.withSizeKeepingCentre(tile.getWidth() * 0.72f, tile.getWidth() * 0.72f),
                        minimumLine);
                });
    return icon;
}

void IconPainter::paintTile(juce::Graphics& g, juce::Rectangle<float> tile)
{
    const auto corner = tile.getWidth() * 0.2f;
    const auto line = juce::jmax(1.0f, tile.getWidth() / 80.0f);

    // The editor's header: a dark grey plate, lit along its top edge, with a shadow beneath.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(tile.translated(0.0f, line), corner);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff44484a), 0.0f, tile.getY(),
                                           juce::Colour(0xff2b2d2e), 0.0f, tile.getBottom(), false));
    g.fillRoundedRectangle(tile, corner);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawRoundedRectangle(tile.reduced(line * 0.5f), corner, line);
    g.setColour(juce::Colour(0xff141516));
    g.drawRoundedRectangle(tile.expanded(line * 0.5f), corner + line * 0.5f, line);
}
