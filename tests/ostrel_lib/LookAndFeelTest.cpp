/*
 * Renders JUCE components, or calls the draw methods of HaldenDefaultLookAndFeel directly, into
 * transparent images and measures the pixels that result. Colours and alpha are read at single
 * points whose coordinates follow from the geometry, while counts over a region show that nothing
 * else was drawn there. Text is compared with a plain JUCE drawing of the same string, so the font
 * height can be checked without fixed pixel sizes for a typeface. The fixture supplies a fresh
 * look and feel to every test, and the components that borrow it live in the test bodies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "HaldenDefaultLookAndFeel.h"
#include "PixelComparison.h"
#include "TestProcessor.h"

using ostrel::HaldenDefaultLookAndFeel;
using testing_support::countPixels;
using testing_support::differingPixels;
using testing_support::inkBounds;
using testing_support::snapshot;

namespace
{

// Opaque accent in ARGB order. The brightened and darkened colours expected further down are
// worked out from it by hand, so they must be recalculated if it changes.
constexpr juce::uint32 yellow = 0xFFFFFF00;

// The image starts cleared to alpha 0, so an alpha above 0 afterwards means that something was
// drawn on that pixel.
juce::Image canvas(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true);
}

// The strongest alpha ignores antialiased edges: a shape with at least one fully covered pixel
// yields the alpha of its paint. An untouched image gives 0.
int maxAlpha(const juce::Image& image)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax(result, (int) image.getPixelAt(x, y).getAlpha());
    return result;
}

/** The ink of a text drawn with a plain font of this height. */
juce::Rectangle<int> referenceInk(const juce::String& text, float fontHeight, int width, int height)
{
    auto image = canvas(width, height);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(fontHeight));
    g.drawText(text, image.getBounds(), juce::Justification::centred, false);
    // The drawings under test are measured with the same 64, so both boxes are cut at the same
    // point and can be compared pixel for pixel.
    return inkBounds(image, 64);
}

int referenceInkHeight(const juce::String& text, float fontHeight, int width, int height)
{
    return referenceInk(text, fontHeight, width, height).getHeight();
}

// The limits leave room for blending, so 0xFFFFFF48 (blue 72) still passes. The faint tint of a
// knob's travel does not, although its alpha is above 0.
bool isBrightYellow(juce::Colour c)
{
    return c.getAlpha() >= 150 && c.getRed() >= 200 && c.getGreen() >= 200 && c.getBlue() <= 100;
}

// GoogleTest builds a new fixture for each test, so a colour changed in one does not leak into the
// next. As a member, the look and feel also outlives the components in the test body; JUCE asserts
// when a look and feel is deleted while components still use it.
struct LookAndFeelFixture : ::testing::Test
{
    HaldenDefaultLookAndFeel lookAndFeel;
};

} // namespace

TEST_F(LookAndFeelFixture, ConstructorSetsTheColourTableAndKeepsItsOwner)
{
    // Other tests lean on these values: the label test expects alpha 0xCC from the label text
    // entry, and the small knob takes its colour from the rotary fill entry.
    const std::pair<int, juce::uint32> table[] = {
        {HaldenDefaultLookAndFeel::accentColourId, yellow},
        {0xd56e, yellow},
        {juce::Slider::rotarySliderFillColourId, 0x80FFFF00},
        {juce::PopupMenu::highlightedBackgroundColourId, yellow},
        {juce::Label::textColourId, 0xCCFFFF00},
        {juce::AlertWindow::backgroundColourId, 0xFF333333},
        {juce::AlertWindow::textColourId, 0xFF000000},
        {juce::TooltipWindow::backgroundColourId, 0xFF333333},
        {juce::TooltipWindow::textColourId, 0xFFFFFFFF},
        {juce::TextButton::textColourOnId, yellow},
        {juce::TextButton::buttonOnColourId, yellow},
        {juce::ScrollBar::thumbColourId, yellow},
        {juce::ScrollBar::backgroundColourId, 0x66FFFF00},
        {0x22, yellow},
    };
    for (const auto& [id, argb] : table)
    {
        // Presence is checked apart from the value because JUCE answers black for an id that was
        // never set, and black is also the colour expected for the alert text.
        EXPECT_TRUE(lookAndFeel.isColourSpecified(id)) << std::hex << id;
        EXPECT_EQ(lookAndFeel.findColour(id).getARGB(), argb) << std::hex << id;
    }
    // Everything else still comes from the default (dark) scheme.
    EXPECT_EQ(lookAndFeel.findColour(juce::ResizableWindow::backgroundColourId),
              juce::LookAndFeel_V4().findColour(juce::ResizableWindow::backgroundColourId));

    // Declared before the look and feel that points at its state, so the state is destroyed last.
    TestProcessor processor;
    HaldenDefaultLookAndFeel owned(&processor.state);
    EXPECT_EQ(owned.getOwner(), &processor.state);
    EXPECT_EQ(lookAndFeel.getOwner(), nullptr);
}

TEST_F(LookAndFeelFixture, TextButtonDrawsOnlyAnAccentOutlineThatDarkensWhenDownAndBrightensOnHover)
{
    struct Case
    {
        juce::Button::ButtonState state;
        // JUCE divides by 1 plus the amount: 255 - 255 / 1.4 = 72.9 is cut to 72 (0x48), and 255 /
        // 1.4 = 182.1 to 182 (0xB6).
        juce::uint32 outline;
    };
    // brighter(0.4) of yellow raises blue to 72; darker(0.4) scales red and green to 182.
    const Case cases[] = {{juce::Button::buttonNormal, yellow},
                          {juce::Button::buttonOver, 0xFFFFFF48},
                          {juce::Button::buttonDown, 0xFFB6B600}};

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setLookAndFeel(&lookAndFeel);
        // A fill in the button's own colour would show up as red, which the expected picture does
        // not contain.
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
        button.setSize(100, 30);
        button.setState(c.state);
        const auto image = snapshot(button);

        auto expected = canvas(100, 30);
        {
            juce::Graphics g(expected);
            g.setColour(juce::Colour(c.outline));
            // The outer half of the stroke falls outside the image and is clipped, which leaves
            // pixel 0 fully covered and pixel 1 untouched.
            g.drawRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, 100.0f, 30.0f), 8.0f, 2.0f);
        }
        EXPECT_EQ(differingPixels(image, expected), 0) << "state " << c.state;
        EXPECT_EQ(image.getPixelAt(0, 15).getARGB(), c.outline);
        EXPECT_EQ(image.getPixelAt(50, 0).getARGB(), c.outline);
        EXPECT_EQ(image.getPixelAt(1, 15).getAlpha(), 0) << "the line is 2 pixels wide, centred on the edge";
        EXPECT_EQ(image.getPixelAt(0, 1).getAlpha(), 0) << "corner of size 8";
        // The region starts at 4 to stay clear of the corner arcs: the point (4, 4) is about 5.7
        // from the arc centre (8, 8), inside the stroke's inner radius of 7.
        EXPECT_EQ(countPixels(image, {4, 4, 92, 22}, [](juce::Colour p) { return p.getAlpha() > 0; }), 0)
            << "nothing is filled";
    }
}

TEST_F(LookAndFeelFixture, TextButtonTextIsTheAccentBrightenedWhenHoveredOrDown)
{
    struct Case
    {
        juce::Button::ButtonState state;
        // These are the blues that brighter(0.8) and brighter(0.6) give for yellow: 255 - 255 /
        // 1.8 = 113.3 and 255 - 255 / 1.6 = 95.6, both cut to whole numbers.
        int blue; // the accent's red and green stay 255
    };
    const Case cases[] = {
        {juce::Button::buttonNormal, 0}, {juce::Button::buttonOver, 113}, {juce::Button::buttonDown, 95}};

    for (const auto& c : cases)
    {
        juce::TextButton button("HHHH");
        button.setLookAndFeel(&lookAndFeel);
        button.setSize(120, 40);
        button.setState(c.state);
        const auto image = snapshot(button);
        // Leaves out the outline, which has the accent colour too and would be taken for text.
        const juce::Rectangle<int> inside(5, 5, 110, 30);

        int inkPixels = 0;
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                // Edge pixels are skipped because the image stores colours multiplied by alpha, so
                // the colour read back gets coarser as the alpha falls.
                if (p.getAlpha() < 200)
                    continue;
                ++inkPixels;
                EXPECT_GE(p.getRed(), 250);
                EXPECT_GE(p.getGreen(), 250);
                EXPECT_NEAR(p.getBlue(), c.blue, 5);
            }
        // Without this, a button that drew no text would pass, since the loop above would have
        // checked nothing.
        EXPECT_GT(inkPixels, 10) << "state " << c.state;

        // A 15-pixel font (the cap for tall buttons), centred.
        auto textOnly = canvas(120, 40);
        {
            // Copying through a clip keeps the coordinates of the snapshot, so the centre of the
            // ink can still be compared with 60 and 20, the middle of the button.
            juce::Graphics g(textOnly);
            g.reduceClipRegion(inside);
            g.drawImageAt(image, 0, 0);
        }
        const auto ink = inkBounds(textOnly, 64);
        EXPECT_EQ(ink.getHeight(), referenceInkHeight("HHHH", 15.0f, 120, 40));
        EXPECT_NEAR(ink.getCentreX(), 60, 2);
        EXPECT_NEAR(ink.getCentreY(), 20, 2);
    }

    // Short buttons scale the font to 0.6 of their height.
    juce::TextButton shortButton;
    // 20 * 0.6 = 12 stays below the cap, while 40 * 0.6 = 24 is cut to 15.
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(shortButton, 20).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(shortButton, 40).getHeight(), 15.0f);
}

TEST_F(LookAndFeelFixture, ToggleButtonDrawsAOnePixelFrameGreyWhenOffLightAccentWhenOnHalfOpaqueWhenDisabled)
{
    struct Case
    {
        bool on;
        bool down;
        // The parent is disabled rather than the button: a JUCE component counts as disabled when
        // a parent is, and the drawing has to follow that.
        bool disabledParent;
        // Being pressed takes precedence over the toggle state: on and off both give the plain
        // accent while down.
        juce::uint32 frame; // opaque colour of the frame
        int alpha;
    };
    // brighter(0.5) of yellow raises blue to 85.
    const Case cases[] = {
        {false, false, false, 0xFF808080, 255}, {true, false, false, 0xFFFFFF55, 255},
        {true, true, false, yellow, 255},       {false, true, false, yellow, 255},
        {false, false, true, 0xFF808080, 128},  {true, false, true, 0xFFFFFF55, 128},
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        juce::ToggleButton button;
        parent.addAndMakeVisible(button);
        button.setLookAndFeel(&lookAndFeel);
        button.setBounds(0, 0, 80, 24);
        button.setToggleState(c.on, juce::dontSendNotification);
        if (c.down)
            button.setState(juce::Button::buttonDown);
        parent.setEnabled(!c.disabledParent);
        const auto image = snapshot(button);

        // The middle of the left, right, top and bottom edges. 79 and 23 are the last column and
        // row, so the frame must lie wholly inside the button.
        for (const auto& [x, y] : {std::pair{0, 12}, {79, 12}, {40, 0}, {40, 23}})
        {
            const auto p = image.getPixelAt(x, y);
            EXPECT_NEAR(p.getAlpha(), c.alpha, 1) << x << "," << y;
            const auto expected = juce::Colour(c.frame);
            // At alpha 128 the stored channels are about halved, so one step of rounding there
            // comes back as two.
            EXPECT_NEAR(p.getRed(), expected.getRed(), 2);
            EXPECT_NEAR(p.getGreen(), expected.getGreen(), 2);
            EXPECT_NEAR(p.getBlue(), expected.getBlue(), 2);
        }
        EXPECT_EQ(image.getPixelAt(1, 12).getAlpha(), 0);
        // Everything within the one-pixel frame. The button has no text here, so any ink would be
        // a decoration.
        EXPECT_EQ(countPixels(image, {1, 1, 78, 22}, [](juce::Colour p) { return p.getAlpha() > 0; }), 0)
            << "no tick box";
    }

    // The text sits centred over the whole button.
    juce::ToggleButton button("On");
    button.setLookAndFeel(&lookAndFeel);
    button.setSize(80, 24);
    // Two pixels smaller each way and drawn at an offset of -1, which crops the frame off all four
    // sides. The centre is moved back by 1 when it is compared with 40.
    auto inside = canvas(78, 22);
    {
        juce::Graphics g(inside);
        g.drawImageAt(snapshot(button), -1, -1);
    }
    const auto ink = inkBounds(inside, 32);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.getCentreX() + 1, 40, 2);
}

TEST_F(LookAndFeelFixture, PopupMenuItemsAreSizedAndDrawnForTheFortyPixelFont)
{
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 40.0f);
    EXPECT_TRUE(lookAndFeel.shouldPopupMenuScaleWithTargetComponent(juce::PopupMenu::Options()));

    // JUCE's menu asks through the options variant, with its standard item height.
    for (const bool separator : {false, true})
        for (const int standardHeight : {0, 20, 60})
        {
            int width = 0, height = 0;
            lookAndFeel.getIdealPopupMenuItemSizeWithOptions("Item", separator, standardHeight, width, height,
                                                             juce::PopupMenu::Options());
            // The standard heights lie on both sides of 48, so a height that is passed through or
            // merely capped would fail. Separators are expected to get the same size as text
            // items, and the 96 added to the width is twice this height.
            EXPECT_EQ(height, 48);
            EXPECT_EQ(width, (int) std::ceil(juce::Font(40.0f).getStringWidthFloat("Item")) + 96);
        }

    // In a 48-pixel row the font comes down to 48 / 1.3, and the text starts after the icon column.
    auto image = canvas(400, 48);
    {
        juce::Graphics g(image);
        const auto red = juce::Colours::red;
        // The flags are, in order, separator, active, highlighted, ticked and submenu; then come
        // the text, shortcut, icon and text colour.
        lookAndFeel.drawPopupMenuItem(g, image.getBounds(), false, true, false, false, false, "HHHHHHHH", {},
                                      nullptr, &red);
    }
    const auto ink = inkBounds(image, 64);
    const auto expected = referenceInk("HHHHHHHH", 48.0f / 1.3f, 400, 48);
    // Makes sure that the width check can tell a font fitted to the full 48-pixel row (36.9) from
    // one fitted to the inset 46 pixels (35.4). With a typeface where both came out alike, the
    // tolerance of 1 would prove nothing.
    ASSERT_GT(std::abs(expected.getWidth() - referenceInk("HHHHHHHH", 46.0f / 1.3f, 400, 48).getWidth()), 3);
    EXPECT_EQ(ink.getHeight(), expected.getHeight());
    EXPECT_NEAR(ink.getWidth(), expected.getWidth(), 1);
    // The row is inset by 1, which leaves 46 pixels of height, and 46 * 5 / 4 is 57 in whole
    // numbers. The text therefore starts at 58, with up to 5 pixels allowed for the space before
    // the first letter.
    EXPECT_GE(ink.getX(), 1 + 46 * 5 / 4);
    EXPECT_LE(ink.getX(), 1 + 46 * 5 / 4 + 5);
    // This point lies within the first H at mid-height, where the stem or crossbar covers the
    // pixel fully, so the colour passed in comes back unblended.
    EXPECT_EQ(image.getPixelAt(ink.getX() + 3, ink.getCentreY()).getARGB(), 0xFFFF0000);
}

TEST_F(LookAndFeelFixture, HighlightedPopupMenuItemFillsTheAccentWithContrastingText)
{
    struct Case
    {
        juce::uint32 accent;
        juce::uint32 text;
    };
    // One light and one dark accent, so that a text colour fixed to black or to white fails one of
    // the cases.
    const Case cases[] = {{yellow, 0xFF000000}, {0xFF000080, 0xFFFFFFFF}};

    for (const auto& c : cases)
    {
        lookAndFeel.setColour(HaldenDefaultLookAndFeel::accentColourId, juce::Colour(c.accent));
        auto image = canvas(300, 48);
        {
            juce::Graphics g(image);
            const auto red = juce::Colours::red;
            lookAndFeel.drawPopupMenuItem(g, image.getBounds(), false, true, true, false, false, "HHHH", {},
                                          nullptr, &red);
        }
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "inset by one pixel";
        EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), c.accent);
        // The last filled pixel: an area of 300 x 48 inset by one ends at column 298 and row 46.
        EXPECT_EQ(image.getPixelAt(298, 46).getARGB(), c.accent);
        EXPECT_GT(countPixels(image, [&](juce::Colour p) { return p.getARGB() == c.text; }), 20);
        // Blends of yellow and black keep red and green equal, and the navy case has little red
        // outside its white text, so strong red without green can only come from the colour passed
        // in.
        EXPECT_EQ(countPixels(image, [](juce::Colour p) { return p.getRed() > 200 && p.getGreen() < 50; }), 0)
            << "the given text colour is not used";
    }
}

TEST_F(LookAndFeelFixture, PopupMenuItemDecorations)
{
    // Opaque, so the strongest pixel shows the opacity of the whole item: 0.3 * 255 = 76.5 for an
    // inactive one.
    const auto red = juce::Colours::red;
    // Draws one item on a new canvas, neither separator nor highlighted. With an empty text, the
    // tick or the arrow is the only ink, and its bounds can be measured alone.
    auto draw = [&](bool isActive, bool isTicked, bool hasSubMenu, const juce::String& text)
    {
        auto image = canvas(300, 48);
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, image.getBounds(), false, isActive, false, isTicked, hasSubMenu,
                                      text, {}, nullptr, &red);
        return image;
    };

    // An inactive item draws at 30 % opacity.
    EXPECT_NEAR(maxAlpha(draw(false, false, false, "HHHH")), 77, 1);

    // The tick fills the icon column (57 pixels wide for a 46-pixel row, inset by 3).
    const auto tick = inkBounds(draw(true, true, false, {}), 32);
    ASSERT_FALSE(tick.isEmpty());
    // The column runs from x = 1 to 58 and the row from y = 1 to 47. Taking 3 off each side gives
    // the limits 4 to 55 and 4 to 44.
    EXPECT_GE(tick.getX(), 4);
    EXPECT_LE(tick.getRight(), 55);
    EXPECT_GE(tick.getY(), 4);
    EXPECT_LE(tick.getBottom(), 44);
    EXPECT_GT(tick.getHeight(), 30) << "scaled up to the column";

    // The submenu arrow is a triangle a quarter of the ascent wide at the right edge.
    const auto ascent = juce::Font(40.0f).getAscent();
    const auto arrow = inkBounds(draw(true, false, true, {}), 32);
    ASSERT_FALSE(arrow.isEmpty());
    // 299 is the right edge of the inset row. The arrow starts half an ascent before it and is a
    // quarter wide, so a quarter stays free on the right: an ascent of 32 would put it at 283, 8
    // wide and 16 high.
    EXPECT_NEAR(arrow.getX(), 299 - (int) (ascent / 2.0f), 1);
    EXPECT_NEAR(arrow.getWidth(), ascent / 4.0f, 1.5);
    EXPECT_NEAR(arrow.getHeight(), ascent / 2.0f, 1.5);
    EXPECT_NEAR(arrow.getCentreY(), 24, 1);
}

TEST_F(LookAndFeelFixture, PopupMenuSeparatorIsADarkLineAboveALightOne)
{
    auto image = canvas(100, 48);
    {
        juce::Graphics g(image);
        lookAndFeel.drawPopupMenuItem(g, image.getBounds(), true, true, false, false, false, {}, {}, nullptr,
                                      nullptr);
    }
    // Five pixels are left free at either end (100 - 2 * 5 = 90), and the two lines fill rows 23
    // and 24, the middle of the 48.
    EXPECT_EQ(inkBounds(image), juce::Rectangle<int>(5, 23, 90, 2));
    const auto dark = image.getPixelAt(50, 23), light = image.getPixelAt(50, 24);
    // 0x33 is 0.2 and 0x66 is 0.4 of full opacity.
    EXPECT_EQ(dark.getAlpha(), 0x33);
    EXPECT_EQ(dark.getRed() + dark.getGreen() + dark.getBlue(), 0);
    EXPECT_EQ(light.getAlpha(), 0x66);
    // White read back from a translucent pixel can lose a little to rounding, so each channel is
    // allowed to drop to 250 on average.
    EXPECT_GE(light.getRed() + light.getGreen() + light.getBlue(), 3 * 250);
}

TEST_F(LookAndFeelFixture, RotarySliderUsesTheSmallKnobUpToRadiusTen)
{
    // The sizes sit around the switch. The radii used in these tests fit half the size, rounded
    // down, less 5: 30 and 31 give 10, 32 gives 11, and 60 in the next test gives 25.
    struct Case
    {
        int size;
        bool smallKnob;
    };
    const Case cases[] = {{30, true}, {31, true}, {32, false}};

    for (const auto& c : cases)
    {
        juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel(&lookAndFeel);
        slider.setSize(c.size, c.size);
        slider.setValue(0.0);
        const auto image = snapshot(slider);

        const juce::Point<float> centre((float) c.size / 2.0f, (float) c.size / 2.0f);
        float farthestInk = 0.0f;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                if (image.getPixelAt(x, y).getAlpha() >= 8)
                    farthestInk =
                        juce::jmax(farthestInk, centre.getDistanceFrom({(float) x + 0.5f, (float) y + 0.5f}));

        if (c.smallKnob)
        {
            // The ring has radius 8 (0.8 of 10) and width 1; the pointer points down-left at value 0.
            EXPECT_GT(farthestInk, 7.5f) << c.size;
            // The ring's outer edge is at 8.5, and a pixel it touches can have its centre up to
            // 0.7 further out, which makes 9.2.
            EXPECT_LT(farthestInk, 9.5f) << c.size;
            const auto top = image.getPixelAt(c.size / 2, (int) (centre.y - 8.0f));
            // At size 30 the ring spans 6.5 to 7.5 and covers only half of row 7, about 102 of the
            // full 204. At size 31 it spans 7 to 8 and covers the row completely. The limit of 90
            // admits both.
            EXPECT_GT(top.getAlpha(), 90);
            EXPECT_GE(top.getRed(), 250);
            EXPECT_EQ(top.getBlue(), 0);
            // Between the centre and the ring's inner edge at 7.5. The pointer cannot reach this
            // point, because it points down-left.
            EXPECT_EQ(image.getPixelAt(c.size / 2, (int) (centre.y - 5.0f)).getAlpha(), 0) << "hollow ring";
        }
        else
        {
            EXPECT_GT(farthestInk, 10.5f) << "outlined arc of radius 11";
        }
    }

    // Fully covered ring pixel: the rotary fill colour at alpha 0.8.
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setSize(31, 31);
    // 0.8 * 255 = 204. The alpha of the fill colour itself, 0x80, is replaced and not multiplied
    // in, which would give about 102.
    EXPECT_NEAR(snapshot(slider).getPixelAt(15, 7).getAlpha(), 200, 10);
}

TEST_F(LookAndFeelFixture, RotarySliderValueArcStartsAtTheMiddleForUni)
{
    // A value sits at 1.2 + 1.6 * value turns of pi. So 0.75 is at 2.4, with 2.3 inside the arc
    // and 2.5 beyond it, and 0.25 is at 1.6, from where the arc runs up to the middle at 2.
    struct Case
    {
        bool uni;
        double value;
        std::vector<std::pair<float, bool>> probes; // angle in turns of pi, value arc expected there
    };
    // Default travel 1.2 pi .. 2.8 pi, middle at 2 pi (straight up).
    const Case cases[] = {
        {false, 0.0, {{1.3f, false}, {1.9f, false}, {2.1f, false}, {2.7f, false}}},
        {false, 0.5, {{1.3f, true}, {1.9f, true}, {2.1f, false}, {2.7f, false}}},
        {true, 0.5, {{1.3f, false}, {1.9f, false}, {2.1f, false}, {2.7f, false}}},
        {true, 0.75, {{1.3f, false}, {1.9f, false}, {2.1f, true}, {2.3f, true}, {2.5f, false}}},
        {true, 0.25, {{1.5f, false}, {1.7f, true}, {1.9f, true}, {2.1f, false}}},
    };

    for (const auto& c : cases)
    {
        juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel(&lookAndFeel);
        // JUCE sliders run from 0 to 10 by default, which would put 0.75 close to the start of the
        // travel instead of at three quarters.
        slider.setRange(0.0, 1.0);
        slider.setSize(60, 60);
        // The mode travels as a property on the slider, so it has to be set before the snapshot is
        // taken.
        slider.getProperties().set("uni", c.uni);
        slider.setValue(c.value);
        const auto image = snapshot(slider);

        // radius 25 around (30, 30); the segment spans 0.35 to 1 of it.
        for (const auto& [turns, arcExpected] : c.probes)
        {
            const auto angle = turns * juce::MathConstants<float>::pi;
            // Angles run clockwise from straight up, hence sine for x and minus cosine for y,
            // which grows downwards. The distance of 17 is about the middle of the segment, which
            // reaches from 8.75 to 25.
            const auto p = image.getPixelAt((int) (30.0f + 17.0f * std::sin(angle)),
                                            (int) (30.0f - 17.0f * std::cos(angle)));
            EXPECT_EQ(isBrightYellow(p), arcExpected) << "uni " << c.uni << " value " << c.value << " at "
                                                      << turns << " pi: " << p.toDisplayString(true);
            EXPECT_GT(p.getAlpha(), 0) << "the whole travel is tinted";
        }
        // At its middle a uni slider has an arc of no length, so the whole image is searched and
        // not just the probes.
        if (c.uni && c.value == 0.5)
        {
            EXPECT_EQ(countPixels(image, isBrightYellow), 0);
        }
    }
}

TEST_F(LookAndFeelFixture, ComboBoxShowsOnlyItsCentredTextInTheAccent)
{
    juce::ComboBox box;
    box.setLookAndFeel(&lookAndFeel);
    box.setSize(160, 30);
    box.addItem("Mid", 1);
    box.setSelectedId(1, juce::dontSendNotification);

    ASSERT_EQ(box.getNumChildComponents(), 1);
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    ASSERT_NE(label, nullptr);
    // The label has to cover the whole box for its centred text to land at 80 and 15; room kept
    // for an arrow would shift it.
    EXPECT_EQ(label->getBounds(), box.getLocalBounds());
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 14.0f);
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);

    const auto image = snapshot(box);
    const auto ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.getCentreX(), 80, 2);
    EXPECT_NEAR(ink.getCentreY(), 15, 2);
    // Two pixels are allowed for antialiasing at the ends of the text. An outline or an arrow
    // would make the ink far wider.
    EXPECT_LE(ink.getWidth(), (int) std::ceil(juce::Font(14.0f).getStringWidthFloat("Mid")) + 2)
        << "no outline or arrow";
    EXPECT_EQ(inkBounds(image, 64).getHeight(), referenceInkHeight("Mid", 14.0f, 160, 30));
    EXPECT_EQ(countPixels(image,
                          [](juce::Colour p) {
                              // Looks for the opposite: well-covered pixels that are not the
                              // accent. Fainter ones are left out because their colour is too
                              // coarse to judge.
                              return p.getAlpha() > 128 &&
                                     (p.getRed() < 240 || p.getGreen() < 240 || p.getBlue() > 15);
                          }),
              0)
        << "text in the accent";
}

TEST_F(LookAndFeelFixture, LabelDrawsItsTextInItsOwnFontWithoutBackgroundAtFullStrength)
{
    struct Case
    {
        bool disabled;
        bool editing;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}};

    for (const auto& c : cases)
    {
        juce::Label label("label", "HHH");
        label.setLookAndFeel(&lookAndFeel);
        // Twice the size that getLabelFont reports at the end of this test, so text drawn in that
        // font would miss the reference height.
        label.setFont(juce::Font(30.0f));
        label.setColour(juce::Label::backgroundColourId, juce::Colours::red);
        label.setColour(juce::Label::outlineColourId, juce::Colours::blue);
        label.setSize(120, 40);
        label.setEnabled(!c.disabled);
        if (c.editing)
        {
            label.setEditable(true);
            label.showEditor();
            // Without an open editor this case would only repeat the plain one, so the test stops
            // here.
            ASSERT_TRUE(label.isBeingEdited());
        }

        // The label's own drawing only, without the editor on top.
        auto image = canvas(120, 40);
        {
            juce::Graphics g(image);
            // Called through Component because Label does not make paint public. A direct call
            // paints no children, which keeps the text editor out of the image.
            static_cast<juce::Component&>(label).paint(g);
        }
        EXPECT_NEAR(maxAlpha(image), 0xCC, 1) << "label text colour, never faded";
        // The outline is blue and the background red, while the text is yellow: strong blue
        // reveals the first, and low green reveals either.
        EXPECT_EQ(countPixels(image, [](juce::Colour p) { return p.getAlpha() > 0 && p.getBlue() > 60; }), 0);
        EXPECT_EQ(countPixels(image, [](juce::Colour p) { return p.getAlpha() > 0 && p.getGreen() < 150; }),
                  0);
        EXPECT_EQ(inkBounds(image, 64).getHeight(), referenceInkHeight("HHH", 30.0f, 120, 40));
    }
    juce::Label label;
    EXPECT_FLOAT_EQ(lookAndFeel.getLabelFont(label).getHeight(), 14.0f);
}

TEST_F(LookAndFeelFixture, CornerResizerDrawsFourLinesLightGreyOrAccentUnderTheMouse)
{
    // 40 x 40: lines of thickness 4 along x + y = 41, 53, 65 and 77.
    auto checkLines = [](const juce::Image& image, juce::uint32 colour)
    {
        // The centre of pixel (d, d) has x + y = 2d + 1, so 20, 26, 32 and 38 lie exactly on the
        // lines at 41, 53, 65 and 77. The values in the next loop fall between or before them: 23
        // gives 47, halfway from 41 to 53.
        for (const int d : {20, 26, 32, 38})
            EXPECT_EQ(image.getPixelAt(d, d).getARGB(), colour) << d;
        for (const int d : {10, 17, 23, 29, 35})
            EXPECT_EQ(image.getPixelAt(d, d).getAlpha(), 0) << d;

        // Row 20 crosses two lines, each 4 * sqrt 2 pixels wide horizontally.
        float coverage = 0.0f;
        // The sum counts partly covered pixels by their share. Row 20 meets the first two lines
        // around x = 20.5 and 32.5; the third would cross at 44.5, outside the image.
        for (int x = 0; x < 40; ++x)
            coverage += image.getPixelAt(x, 20).getFloatAlpha();
        EXPECT_NEAR(coverage, 2.0f * 4.0f * std::sqrt(2.0f), 0.5f);
    };

    juce::Component target;
    juce::ResizableCornerComponent corner(&target, nullptr);
    corner.setLookAndFeel(&lookAndFeel);
    corner.setSize(40, 40);
    checkLines(snapshot(corner), 0xFFD3D3D3);

    // The mouse states go straight into the draw call, so no real mouse is needed. Either of them
    // alone must be enough for the accent.
    for (const auto& [over, dragging] : {std::pair{true, false}, {false, true}})
    {
        auto image = canvas(40, 40);
        juce::Graphics g(image);
        lookAndFeel.drawCornerResizer(g, 40, 40, over, dragging);
        checkLines(image, yellow);
    }
}

TEST_F(LookAndFeelFixture, BubbleFillsAndOutlinesItsBodyAndArrow)
{
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize(int& w, int& h) override
        {
            w = 200;
            h = 120;
        }
        // Left empty, so the body's fill is seen without any content on top.
        void paintContent(juce::Graphics&, int, int) override {}
    } bubble;
    juce::Component parent;
    // The bubble is placed within its parent's area, so the parent needs its size before
    // setPosition is called.
    parent.setSize(400, 300);
    parent.addAndMakeVisible(bubble);
    bubble.setLookAndFeel(&lookAndFeel);
    bubble.setColour(juce::BubbleComponent::backgroundColourId, juce::Colours::green);
    bubble.setColour(juce::BubbleComponent::outlineColourId, juce::Colours::blue);
    // Placing the bubble below its target puts the arrow on top, pointing up, which the row
    // measurements at the end rely on.
    bubble.setAllowedPlacement(juce::BubbleComponent::below);
    bubble.setPosition(juce::Point<int>(200, 20), 20);
    // The content height of 120 plus a margin of 20, the arrow length, above and below. The fixed
    // coordinates that follow hold only for this layout.
    ASSERT_EQ(bubble.getHeight(), 160);

    // The body is the 200 x 120 content area at (20, 20), outlined half a pixel inside; around it
    // lies only the component's faint drop shadow.
    const auto image = snapshot(bubble);
    EXPECT_EQ(image.getPixelAt(120, 80).getARGB(), juce::Colours::green.getARGB());
    // An outline one pixel wide around x = 20.5 covers exactly column 20, so column 21 is already
    // pure fill.
    EXPECT_EQ(image.getPixelAt(20, 80).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_LT(image.getPixelAt(19, 80).getAlpha(), 64);
    EXPECT_EQ(image.getPixelAt(21, 80).getARGB(), juce::Colours::green.getARGB());
    EXPECT_LT(image.getPixelAt(20, 20).getAlpha(), 64) << "rounded corner";

    // The arrow's base is capped at 20 on either side of the tip: halfway up it is 20 wide.
    const auto tipX = 200 - bubble.getX();
    const auto tipRow = inkBounds(image, 64).getY();
    // Keeps enough rows between the tip and the body at row 20 to measure a slope, and the divisor
    // below well away from zero.
    ASSERT_LT(tipRow, 12);
    const auto midRow = (tipRow + 20) / 2;
    const auto arrowWidth = countPixels(image, {0, midRow, image.getWidth(), 1},
                                        [](juce::Colour p) { return p.getAlpha() >= 128; });
    // Similar triangles: the full width of 40 at row 20 shrinks in proportion towards the tip.
    // With the tip at row 4, the middle is row 12 and the width 40 * 8 / 16 = 20.
    EXPECT_NEAR(arrowWidth, 2.0f * 20.0f * (float) (midRow - tipRow) / (float) (20 - tipRow), 2.5f);
    EXPECT_GT(image.getPixelAt(tipX, midRow).getAlpha(), 200);
}
