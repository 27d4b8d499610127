/*
 * Shifts the brightness of each pixel by the sum of a horizontal streak, a shade common to its row
 * and a dither. One local generator supplies all the random numbers in a fixed order, so adding,
 * removing or reordering a draw changes the grain that follows it.
 */
#include "PanelTexture.h"

#include <vector>

PanelTexture::PanelTexture(juce::int64 seedToUse)
    : seed(seedToUse)
{
}

void PanelTexture::addGrain(juce::Image& image, juce::Rectangle<int> area, float strength) const
{
    area = area.getIntersection(image.getBounds());
    // Mixing in the corner's position gives areas that start at different places their own grain.
    juce::Random random(seed + area.getX() * 7919 + area.getY() * 104729);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);

    constexpr int streakLength = 15;
    const auto width = area.getWidth();
    // The extra streakLength entries feed the sliding window: its last step, at x = width - 1,
    // reads the final element.
    std::vector<float> noise((size_t) (width + streakLength));
    std::vector<float> streaks((size_t) width);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (auto& n : noise)
            n = random.nextFloat() - 0.5f;
        // A moving average along the row stretches the noise into short horizontal streaks.
        float sum = 0.0f;
        for (int i = 0; i < streakLength; ++i)
            sum += noise[(size_t) i];
        for (int x = 0; x < width; ++x)
        {
            // Dividing by the square root, not the count, keeps the spread of the summed noise
            // equal to that of a single value; a true mean would make the streaks fainter.
            streaks[(size_t) x] = sum / std::sqrt((float) streakLength);
            sum += noise[(size_t) (x + streakLength)] - noise[(size_t) x];
        }
        const auto rowShade = (random.nextFloat() - 0.5f) * 0.5f;

        for (int x = 0; x < width; ++x)
        {
            const auto dither = random.nextFloat() - 0.5f;
            // Strength does not scale the dither, which stays within 0.6 of a level either way
            // even at strength 0.
            const auto delta = (streaks[(size_t) x] * 2.0f + rowShade) * strength + dither * 1.2f;
            const auto colour = pixels.getPixelColour(area.getX() + x, y);
            const auto shift = [delta](juce::uint8 c)
            { return (juce::uint8) juce::jlimit(0, 255, juce::roundToInt((float) c + delta)); };
            pixels.setPixelColour(area.getX() + x, y,
                                  juce::Colour(shift(colour.getRed()), shift(colour.getGreen()),
                                               shift(colour.getBlue()), colour.getAlpha()));
        }
    }
}
