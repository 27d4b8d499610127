#pragma once

#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

/** Counting and comparing pixels of snapshots, for the tests of what a component draws. */
namespace testing_support
{

/** A component as it paints itself, at its own size. */
inline juce::Image snapshot(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

inline bool isOpaque(juce::Colour c)
{
    return c.getAlpha() >= 128;
}

template <typename Predicate>
int countPixels(const juce::Image& image, juce::Rectangle<int> area, Predicate predicate)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate(image.getPixelAt(x, y)))
                ++count;
    return count;
}

template <typename Predicate>
int countPixels(const juce::Image& image, Predicate predicate)
{
    return countPixels(image, image.getBounds(), predicate);
}

/** Pixels in the area whose colour differs between two images. */
inline int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++count;
    return count;
}

/** Pixels whose colour differs between two images of one size. */
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    return differingPixels(a, b, a.getBounds());
}

/** Whether a pixel shows this saturated colour, at full strength or blended into a dark grey
    down to half its brightness: text and lines drawn in it, not a faint tint of it. */
inline bool showsColour(juce::Colour pixel, juce::Colour colour)
{
    return std::abs(pixel.getHue() - colour.getHue()) < 0.03f && pixel.getSaturation() > 0.5f &&
           pixel.getBrightness() > 0.5f * colour.getBrightness();
}

/** The smallest rectangle holding every pixel at least this opaque. */
inline juce::Rectangle<int> inkBounds(const juce::Image& image, int minAlpha = 1)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() >= minAlpha)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>()
                     : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}

} // namespace testing_support
