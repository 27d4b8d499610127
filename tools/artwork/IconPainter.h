#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the application icon: the maker's badge on a tile of the editor's header, in the
    square sizes of the hicolor icon theme. Below smallTileSize the badge alone fills the icon,
    because the tile's edge would crowd it. */
class IconPainter
{
public:
    /** The sizes a desktop asks for, in pixels. */
    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    static constexpr int smallTileSize = 32;

    /** One icon, size x size, ARGB with a transparent surround. */
    juce::Image render(int size) const;

private:
    static void paintTile(juce::Graphics& g, juce::Rectangle<float> tile);
};
