#include <gtest/gtest.h>

#include "AccurateLevelMeterComponent.h"
#include "MainPanelLayout.h"
#include "PixelComparison.h"
#include "TestHelpers.h"

using testing_support::isOpaque;

namespace
{
const juce::NormalisableRange<float> panelRange = main_panel_layout::levelScale();

// In a 66 x 271 display the scale runs from y 8 (+3 dB) to y 255 (-36 dB); the left bar covers
// x 50..56, the right one x 58..64.
constexpr int leftBarX = 53;
constexpr int rightBarX = 61;

float yOfPosition(float position)
{
    return 255.0f - position * 247.0f;
}

float yOfDecibels(const juce::NormalisableRange<float>& range, float dB)
{
    return yOfPosition(range.convertTo0to1(dB));
}

bool isGrey(juce::Colour c)
{
    return c.getAlpha() >= 128 && std::abs(c.getRed() - c.getGreen()) <= 8 &&
           std::abs(c.getGreen() - c.getBlue()) <= 8;
}

bool isBar(juce::Colour c)
{
    return c.getAlpha() >= 128 && c.getGreen() - c.getRed() > 50;
}

/** The first row from the top at column x whose pixel matches, or -1. */
template <typename Predicate>
int firstRow(const juce::Image& image, int x, Predicate matches)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (matches(image.getPixelAt(x, y)))
            return y;
    return -1;
}

juce::AudioBuffer<float> constant(int samples, float value)
{
    juce::AudioBuffer<float> buffer(2, samples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, samples);
    return buffer;
}

/** The display as the main panel configures it, attached to a meter whose timer the test drives. */
struct MeterDisplay : ::testing::Test
{
    MeterDisplay()
    {
        meter.stopTimer();
        display.setBounds(main_panel_layout::meterArea.withZeroOrigin());
        display.setLevelMeter(&meter);
        display.setLevelRange(panelRange);
        display.setTickSpan(main_panel_layout::levelScaleTopDb, main_panel_layout::levelScaleBottomDb);
    }

    juce::Image snapshot() { return display.createComponentSnapshot(display.getLocalBounds()); }

    void expectBarAndHold(int x, float barY, float holdY, const char* what)
    {
        const auto image = snapshot();
        const auto holdRow = firstRow(image, x, isGrey);
        // The hold marker covers the bar's top when both sit at the same level.
        const auto barRow = barY < holdY + 2.0f ? firstRow(image, x, isOpaque) : firstRow(image, x, isBar);
        EXPECT_NEAR(holdRow, holdY, 1.0f) << what << " at x " << x;
        EXPECT_NEAR(barRow, barY, 1.0f) << what << " at x " << x;
    }

    LevelMeter meter{"Output"};
    AccurateLevelMeterComponent display;
};
} // namespace

TEST_F(MeterDisplay, FullScalePeakFromTheMeterPutsBarsAndHoldsAtZeroDecibels)
{
    // A window is handed over when the first sample after it arrives.
    meter.pushSamples(constant(257, 1.0f));
    meter.timerCallback();

    const auto zeroDbY = yOfDecibels(panelRange, 0.0f);
    ASSERT_NEAR(zeroDbY, 36.0f, 0.1f);
    expectBarAndHold(leftBarX, zeroDbY, zeroDbY, "left");
    expectBarAndHold(rightBarX, zeroDbY, zeroDbY, "right");

    const auto image = snapshot();
    EXPECT_TRUE(isBar(image.getPixelAt(leftBarX, 254))) << "bars reach down to the -36 dB end";
    EXPECT_FALSE(isOpaque(image.getPixelAt(leftBarX, 257)));
    EXPECT_FALSE(isOpaque(image.getPixelAt(57, 100))) << "gap between the bars";
}

TEST_F(MeterDisplay, LevelsMapToTheScaleAndClampAtItsEnds)
{
    const struct
    {
        float left, right;
        float leftDb, rightDb;
    } cases[] = {
        {1.0f, 0.5f, 0.0f, -6.0206f},
        {2.0f, 4.0f, 3.0f, 3.0f},       // above +3 dB: the top of the scale
        {0.001f, 0.0f, -36.0f, -36.0f}, // below -36 dB and silence: empty bars, holds at the bottom
    };

    for (auto c : cases)
    {
        AccurateLevelMeterComponent fresh;
        fresh.setBounds(0, 0, 66, 271);
        fresh.setLevelMeter(&meter);
        fresh.setLevelRange(panelRange);
        fresh.updateLevelMetersUI(c.left, c.right);

        const auto image = fresh.createComponentSnapshot(fresh.getLocalBounds());
        const auto leftY = yOfDecibels(panelRange, c.leftDb);
        const auto rightY = yOfDecibels(panelRange, c.rightDb);
        EXPECT_NEAR(firstRow(image, leftBarX, isOpaque), leftY, 1.0f) << c.left;
        EXPECT_NEAR(firstRow(image, leftBarX, isGrey), leftY, 1.0f) << c.left;
        EXPECT_NEAR(firstRow(image, rightBarX, isOpaque), rightY, 1.0f) << c.right;
        EXPECT_NEAR(firstRow(image, rightBarX, isGrey), rightY, 1.0f) << c.right;
    }
}

TEST_F(MeterDisplay, AfterAPeakTheBarFallsAtOnceAndTheHoldWaitsNinetyUpdates)
{
    const auto peak = panelRange.convertTo0to1(0.0f);
    const auto barRelease = 0.84652795f;  // 0.1 s at 60 updates per second
    const auto holdRelease = 0.92006954f; // 0.2 s
    const auto peakY = yOfPosition(peak);

    display.updateLevelMetersUI(1.0f, 1.0f);
    int silentUpdates = 0;
    auto silence = [&](int updates)
    {
        for (int i = 0; i < updates; ++i, ++silentUpdates)
            display.updateLevelMetersUI(0.0f, 0.0f);
    };

    silence(5);
    expectBarAndHold(leftBarX, yOfPosition(peak * std::pow(barRelease, 5.0f)), peakY, "5 updates");
    expectBarAndHold(rightBarX, yOfPosition(peak * std::pow(barRelease, 5.0f)), peakY, "5 updates");

    // The peak's own update counts as the first of the 90.
    silence(88 - silentUpdates);
    EXPECT_NEAR(firstRow(snapshot(), leftBarX, isGrey), peakY, 1.0f) << "89th update still holds";

    silence(1);
    EXPECT_NEAR(firstRow(snapshot(), leftBarX, isGrey), yOfPosition(peak * holdRelease), 1.0f)
        << "90th falls";

    silence(4);
    EXPECT_NEAR(firstRow(snapshot(), leftBarX, isGrey), yOfPosition(peak * std::pow(holdRelease, 5.0f)),
                1.0f);
    EXPECT_NEAR(firstRow(snapshot(), rightBarX, isGrey), yOfPosition(peak * std::pow(holdRelease, 5.0f)),
                1.0f);

    // A new peak is held again from where the signal takes it.
    display.updateLevelMetersUI(0.5f, 0.5f);
    silence(10);
    EXPECT_NEAR(firstRow(snapshot(), leftBarX, isGrey), yOfDecibels(panelRange, -6.0206f), 1.0f);
}

TEST_F(MeterDisplay, TicksFromPlusThreeDownToMinusThirtySixOnly)
{
    const float labelled[] = {3.0f, 0.0f, -3.0f, -6.0f, -9.0f, -12.0f, -18.0f, -24.0f, -36.0f};

    // With the panel's range -48 and -96 would sit on top of -36; a wider range separates them.
    for (const auto& range : {panelRange, juce::NormalisableRange<float>(-96.0f, 3.0f, 0.0f, 1.5f)})
    {
        display.setLevelRange(range);
        const auto image = snapshot();

        juce::Array<int> markRows; // first row of each tick mark, top to bottom
        for (int y = 0; y < image.getHeight(); ++y)
            if (isGrey(image.getPixelAt(42, y)) && (y == 0 || !isGrey(image.getPixelAt(42, y - 1))))
                markRows.add(y);

        ASSERT_EQ(markRows.size(), (int) std::size(labelled)) << "range start " << range.start;
        for (int i = 0; i < markRows.size(); ++i)
        {
            const auto y = yOfDecibels(range, labelled[i]);
            EXPECT_NEAR(markRows[i], y, 1.0f) << labelled[i] << " dB";

            int labelInk = 0;
            for (int row = juce::roundToInt(y) - 8; row < juce::roundToInt(y) + 8; ++row)
                for (int x = 4; x < 36; ++x)
                    labelInk += isOpaque(image.getPixelAt(x, row)) ? 1 : 0;
            EXPECT_GT(labelInk, 0) << "label of " << labelled[i] << " dB";
        }
    }
}

TEST_F(MeterDisplay, WithoutAudioTheBarsStayWhereTheyAre)
{
    meter.startTimerHz(meter.refreshRateHz);
    meter.pushSamples(constant(257, 0.5f));
    testing_support::pumpMessages(100);
    const auto level = snapshot();
    EXPECT_NEAR(firstRow(level, leftBarX, isOpaque), yOfDecibels(panelRange, -6.0206f), 1.0f);

    // The meter keeps ticking but sends nothing while no window completes.
    testing_support::pumpMessages(300);
    const auto later = snapshot();
    for (int y = 0; y < later.getHeight(); ++y)
        for (int x : {leftBarX, rightBarX})
            ASSERT_EQ(later.getPixelAt(x, y), level.getPixelAt(x, y)) << x << ", " << y;
}

// A display that outlived its registration would be called after its death here; the sanitizer
// builds report that.
TEST_F(MeterDisplay, DetachesFromTheMeterWhenDestroyed)
{
    {
        AccurateLevelMeterComponent shortLived;
        shortLived.setLevelMeter(&meter);
    }
    meter.pushSamples(constant(257, 0.5f));
    meter.timerCallback();
    EXPECT_NEAR(firstRow(snapshot(), leftBarX, isOpaque), yOfDecibels(panelRange, -6.0206f), 1.0f);
}
