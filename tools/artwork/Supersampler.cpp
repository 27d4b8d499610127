/*
 * Smooths a drawing by painting it factor times larger into a temporary image and averaging each
 * block of factor x factor pixels into one. The callback draws in finished-size coordinates with
 * its origin at the area's top left corner, wherever that area lies in the destination. The result
 * replaces the destination's pixels there and is not blended with them.
 */
#include "Supersampler.h"

// A factor below 1 would give an empty image and a division by zero; 1 copies the drawing without
// smoothing.
Supersampler::Supersampler(int factorToUse)
    : factor(juce::jmax(1, factorToUse))
{
}

void Supersampler::render(juce::Image& destination, juce::Rectangle<int> area,
                          const std::function<void(juce::Graphics&)>& paint) const
{
    // The averaging loop casts the pixel data to PixelARGB, so another format would be misread.
    jassert(destination.getFormat() == juce::Image::ARGB);
    juce::Image large(juce::Image::ARGB, area.getWidth() * factor, area.getHeight() * factor, true,
                      juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics before the pixels are read.
        juce::Graphics g(large);
        g.addTransform(juce::AffineTransform::scale((float) factor));
        paint(g);
    }

    // Both images hold premultiplied pixels, so a plain average is the correct filter.
    const juce::Image::BitmapData source(large, juce::Image::BitmapData::readOnly);
    // The area must lie within the destination, as nothing here clips it.
    juce::Image::BitmapData target(destination, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                   juce::Image::BitmapData::writeOnly);
    const auto samples = (juce::uint32)(factor * factor);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            juce::uint32 a = 0, r = 0, gr = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy)
            {
                const auto* row = reinterpret_cast<const juce::PixelARGB*>(
                    source.getPixelPointer(x * factor, y * factor + sy));
                for (int sx = 0; sx < factor; ++sx)
                {
                    a += row[sx].getAlpha();
                    r += row[sx].getRed();
                    gr += row[sx].getGreen();
                    b += row[sx].getBlue();
                }
            }
            // Adding half the divisor rounds to nearest, where integer division alone would darken
            // the result: at factor 4, a sum of 1000 gives 1008 / 16 = 63 instead of 62.
            const auto half = samples / 2;
            reinterpret_cast<juce::PixelARGB*>(target.getPixelPointer(x, y))
                ->setARGB((juce::uint8)((a + half) / samples), (juce::uint8)((r + half) / samples),
                          (juce::uint8)((gr + half) / samples), (juce::uint8)((b + half) / samples));
        }
    }
}
