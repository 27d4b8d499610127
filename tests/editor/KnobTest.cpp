/*
 * Checks what the knob draws and which mouse input it obeys, without a window: drawing is read
 * back from component snapshots, and input goes straight to the mouse handlers. The strip used
 * here carries each frame's number in its red channel, so one pixel's red value names the frame
 * drawn. The fixture sets positions as a proportion of travel rather than in decibels, because the
 * range is skewed.
 */
#include <gtest/gtest.h>

#include "Knob.h"
#include "TestHelpers.h"

namespace
{
constexpr int frameSize = 90;
// The highest frame number, 127, fits the 8-bit red channel. The whole strip is 90 x 11520 pixels.
constexpr int numFrames = 128;

/** A strip whose frame k is filled with red = k, so a pixel tells which frame was drawn. */
juce::Image numberedStrip()
{
    juce::Image strip(juce::Image::ARGB, frameSize, frameSize * numFrames, true);
    juce::Graphics g(strip);
    for (int k = 0; k < numFrames; ++k)
    {
        // Green is the same in all frames and bright, which gives the disabled-knob test a value
        // it can see halved.
        g.setColour(juce::Colour((juce::uint8) k, 200, 40));
        g.fillRect(0, k * frameSize, frameSize, frameSize);
    }
    return strip;
}

juce::Colour pixelAt(Knob& knob, int x, int y)
{
    // Renders anew on each call, so it shows the knob's state at that moment.
    return knob.createComponentSnapshot(knob.getLocalBounds()).getPixelAt(x, y);
}

struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragStarted(juce::Slider*) override { ++dragsStarted; }
    int dragsStarted = 0;
};

/** A knob as the main panel shows it: 90 x 90, a skewed decibel range like a bound parameter's. */
struct StripKnob : ::testing::Test
{
    StripKnob()
    {
        knob.setBounds(0, 0, frameSize, frameSize);
        knob.setRange(-36.0, 3.0, 0.0);
        // The skew sets value and travel apart: half travel is about -11.4 dB here, where a linear
        // range would give -16.5. A frame picked from the plain value would therefore be wrong.
        knob.setSkewFactor(1.5);
        knob.setFilmstrip(strip, numFrames);
    }
    void setProportion(double proportion) { knob.setValue(knob.proportionOfLengthToValue(proportion)); }

    juce::Image strip = numberedStrip();
    Knob knob;
};
} // namespace

TEST_F(StripKnob, DrawsTheFrameOfItsProportionOfTravel)
{
    // The frame is the proportion times 127, rounded down: 0.5 gives 63.5 and so 63, 0.99 gives
    // 125.73 and so 125. Only full travel reaches the last frame. The two small proportions lie
    // midway between frames, clear of floating-point error.
    const struct
    {
        double proportion;
        int frame;
    } cases[] = {{0.0, 0},    {0.5 / 127.0, 0}, {1.5 / 127.0, 1}, {0.5, 63},
                 {0.99, 125}, {0.999, 126},     {1.0, 127}};

    for (auto c : cases)
    {
        setProportion(c.proportion);
        const auto image = knob.createComponentSnapshot(knob.getLocalBounds());
        EXPECT_EQ(image.getPixelAt(45, 45).getRed(), c.frame) << "proportion " << c.proportion;
        // Exactly one frame fills the knob, edge to edge.
        EXPECT_EQ(image.getPixelAt(0, 0).getRed(), c.frame);
        EXPECT_EQ(image.getPixelAt(frameSize - 1, frameSize - 1).getRed(), c.frame);
    }
}

TEST_F(StripKnob, DisabledKnobIsDarkenedByAHalfBlackDisc)
{
    setProportion(0.5);
    // Taken while the knob is enabled, as the reference for both darkened states below.
    const auto frameColour = pixelAt(knob, 45, 45);

    knob.setEnabled(false);
    const auto centre = pixelAt(knob, 45, 45);
    // Half black over the frame halves each channel, green from 200 to about 100; the tolerance
    // allows for rounding in the blend.
    EXPECT_NEAR(centre.getGreen(), frameColour.getGreen() / 2, 2);
    EXPECT_NEAR(centre.getRed(), frameColour.getRed() / 2, 2);
    EXPECT_EQ(pixelAt(knob, 1, 1), frameColour) << "corners lie outside the disc";

    // A disabled parent disables the knob too.
    knob.setEnabled(true);
    // The knob is enabled again by now, so any darkening can only come from the parent.
    juce::Component parent;
    parent.addAndMakeVisible(knob);
    parent.setEnabled(false);
    EXPECT_NEAR(pixelAt(knob, 45, 45).getGreen(), frameColour.getGreen() / 2, 2);
    // The parent is local to this test while the knob belongs to the fixture and outlives it.
    parent.removeChildComponent(&knob);
}

TEST(Knob, StripThatFailedToLoadDrawsNothing)
{
    Knob knob;
    knob.setBounds(0, 0, frameSize, frameSize);

    auto countVisiblePixels = [&knob]
    {
        const auto image = knob.createComponentSnapshot(knob.getLocalBounds());
        int visible = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                visible += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return visible;
    };

    // Comes before the strip is set, and proves that the snapshot can show something; otherwise
    // the zero below would mean little.
    EXPECT_GT(countVisiblePixels(), 0) << "without a strip the knob draws as a plain slider";
    // A null image differs from never setting a strip: the knob then draws nothing rather than
    // falling back to the slider.
    knob.setFilmstrip(juce::Image(), numFrames);
    EXPECT_EQ(countVisiblePixels(), 0);
}

TEST_F(StripKnob, OnlyAPlainLeftDragMovesTheKnob)
{
    const struct
    {
        const char* name;
        int modifiers;
        bool moves;
    } cases[] = {
        {"left drag", juce::ModifierKeys::leftButtonModifier, true},
        {"right drag", juce::ModifierKeys::rightButtonModifier, false},
        {"ctrl drag", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier, false},
    };

    for (auto c : cases)
    {
        // Brings the knob back to the middle, since the left drag before has moved it.
        setProportion(0.5);
        DragCounter counter;
        knob.addListener(&counter);
        const juce::ModifierKeys mods(c.modifiers);

        knob.mouseDown(testing_support::mouseEventOn(knob, {45.0f, 45.0f}, mods));
        // Four steps upwards, y = 40, 30, 20 and 10, which raise the value if the drag is
        // accepted.
        for (float y = 40.0f; y >= 10.0f; y -= 10.0f)
            knob.mouseDrag(testing_support::mouseEventOn(knob, {45.0f, y}, mods, 1, true));
        knob.mouseUp(testing_support::mouseEventOn(knob, {45.0f, 10.0f}, mods, 1, true));
        // The counter ends with this pass of the loop, so the knob must not keep a pointer to it.
        knob.removeListener(&counter);

        const auto proportion = knob.valueToProportionOfLength(knob.getValue());
        if (c.moves)
        {
            EXPECT_GT(proportion, 0.5) << c.name;
            EXPECT_EQ(counter.dragsStarted, 1) << c.name;
        }
        else
        {
            // Allows the last-digit error of going through the skew and back. A refused drag must
            // also start no gesture, not merely leave the value alone.
            EXPECT_DOUBLE_EQ(proportion, 0.5) << c.name;
            EXPECT_EQ(counter.dragsStarted, 0) << c.name;
        }
    }
}
