#include <gtest/gtest.h>

#include <vector>

#include "AudioVisualComponent2.h"
#include "MainPanelLayout.h"
#include "PixelComparison.h"
#include "TestHelpers.h"

using testing_support::isOpaque;

namespace
{
const int width = main_panel_layout::visualiserArea.getWidth();
const int height = main_panel_layout::visualiserArea.getHeight();
constexpr int numBins = main_panel_layout::clipPictureBins;
constexpr int samplesPerBin = main_panel_layout::samplesPerClipPictureBin;

/** An x inside column i (offset 0..1 across it); the unit space starts 32 px left of the component. */
int columnX(int column, float offsetInColumn = 0.45f)
{
    return juce::roundToInt(-32.0f + ((float) column + offsetInColumn) * (width + 32.0f) / (float) numBins);
}

bool sameImage(const juce::Image& a, const juce::Image& b)
{
    return testing_support::differingPixels(a, b) == 0;
}

/** The visualiser as the main panel configures it. */
struct ClipVisualiser : ::testing::Test
{
    ClipVisualiser()
    {
        visualiser.setLevelRange(range);
        visualiser.setZeroLevel(0.0f);
        visualiser.setThreshold(0.0f);
        visualiser.setBufferSize(numBins);
        visualiser.setInputSamplesPerBlock(samplesPerBin);
        visualiser.setRunningFlag(&running);
        visualiser.setBounds(0, 0, width, height);
    }

    /** Pushes a constant envelope the way the editor does, one channel per call. */
    void push(int samples, float envelope)
    {
        std::vector<float> block((size_t) samples, envelope);
        const float* channels[] = {block.data()};
        visualiser.pushBuffer(channels, 1, samples);
    }

    juce::Image snapshot() { return visualiser.createComponentSnapshot(visualiser.getLocalBounds()); }

    /** Rows [first, last] at column x whose pixels are at least half opaque, from the first one down. */
    juce::Range<int> opaqueRun(const juce::Image& image, int x)
    {
        int first = 0;
        while (first < image.getHeight() && !isOpaque(image.getPixelAt(x, first)))
            ++first;
        int end = first;
        while (end < image.getHeight() && isOpaque(image.getPixelAt(x, end)))
            ++end;
        return {first, end - 1};
    }

    const juce::NormalisableRange<float> range = main_panel_layout::levelScale();
    bool running = true;
    AudioVisualComponent2 visualiser;
};
} // namespace

TEST_F(ClipVisualiser, SilenceShowsOnlyTheZeroLineAndTheThresholdBand)
{
    visualiser.setThreshold(-10.0f);
    push(numBins * samplesPerBin + 1, 0.0f);
    const auto image = snapshot();

    // 0 dB at y = 254 x (1 - 0.8868) = 28.7, -10 dB at y = 254 x (1 - 0.5443) = 115.7.
    for (int x : {0, columnX(10), columnX(30), width - 1})
    {
        int firstVisible = -1, lastVisible = -1;
        for (int y = 0; y < height; ++y)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                firstVisible = firstVisible < 0 ? y : firstVisible;
                lastVisible = y;
            }
        EXPECT_EQ(firstVisible, 28) << "x " << x;
        EXPECT_EQ(lastVisible, 115) << "x " << x;

        // The band lies over the line and tints it a little.
        const auto line = image.getPixelAt(x, 29);
        EXPECT_GT(line.getAlpha(), 150);
        for (auto channel : {line.getRed(), line.getGreen(), line.getBlue()})
            EXPECT_NEAR(channel, 128, 20) << "the 0 dB line is grey";

        const auto band = image.getPixelAt(x, 70);
        EXPECT_NEAR(band.getAlpha(), 0x1A, 1);
        EXPECT_NEAR(band.getRed(), 0x5C, 5);
        EXPECT_NEAR(band.getGreen(), 0xFF, 5);
        EXPECT_NEAR(band.getBlue(), 0xEC, 5);
    }
}

TEST_F(ClipVisualiser, SteadyFullScaleEnvelopePutsEveryCapAtZeroDecibels)
{
    push((numBins + 2) * samplesPerBin, 1.0f);
    const auto image = snapshot();

    // The unit space reaches 5 px below the component: 0 dB (position 0.8868) at y 29.3, caps
    // 0.1 of 259 px tall.
    const auto capTop = (1.0f - range.convertTo0to1(0.0f)) * (height + 5.0f);
    const auto capBottom = capTop + 0.1f * (height + 5.0f);
    for (int column : {2, 10, 30, 56, 57})
    {
        const auto run = opaqueRun(image, columnX(column));
        EXPECT_NEAR(run.getStart(), capTop, 1.0f) << "column " << column;
        EXPECT_NEAR(run.getEnd() + 1, capBottom, 1.0f) << "column " << column;

        const auto bar = image.getPixelAt(columnX(column), 200);
        EXPECT_NEAR(bar.getAlpha(), 26, 1) << "bars are faint";

        // The gap between bars is 1.6 px wide, so one pixel lies mostly in it.
        int faintest = 255;
        for (int x = columnX(column, 0.5f); x < columnX(column + 1, 0.5f); ++x)
            faintest = juce::jmin(faintest, (int) image.getPixelAt(x, 200).getAlpha());
        EXPECT_LT(faintest, 10) << "gap after column " << column;
    }

    // The colour runs from blue for the oldest bins to the accent green for the newest.
    const auto oldest = image.getPixelAt(columnX(2), 40);
    const auto newest = image.getPixelAt(columnX(57), 40);
    EXPECT_TRUE(oldest.getBlue() > 200 && oldest.getRed() > 100) << oldest.toString();
    EXPECT_NEAR(newest.getRed(), 0x21, 2);
    EXPECT_NEAR(newest.getGreen(), 0xCA, 2);
    EXPECT_NEAR(newest.getBlue(), 0x8E, 2);
}

TEST_F(ClipVisualiser, BarsMoveOnlyWhenABinIsComplete)
{
    // The first sample completes the initial empty bin; then three loud bins. The newest completed
    // bin is hidden to the left, so the two before it show at the right edge.
    push(1 + 3 * samplesPerBin, 1.0f);
    const auto loud = snapshot();
    EXPECT_TRUE(isOpaque(loud.getPixelAt(columnX(57), 40)));
    EXPECT_TRUE(isOpaque(loud.getPixelAt(columnX(56), 40)));
    EXPECT_FALSE(isOpaque(loud.getPixelAt(columnX(55), 40)));

    push(samplesPerBin - 1, 0.0f);
    EXPECT_TRUE(sameImage(snapshot(), loud)) << "1999 samples since the last bin change nothing";

    push(1, 0.0f);
    const auto scrolled = snapshot();
    EXPECT_TRUE(isOpaque(scrolled.getPixelAt(columnX(55), 40))) << "the bars scroll to the left";
}

TEST_F(ClipVisualiser, CapsReachDownTowardsALowerNeighbour)
{
    // Five loud bins between silence; the newest bin, silent, is hidden in column 0.
    push(1, 0.0f);
    push(4 * samplesPerBin, 1.0f);
    push(2 * samplesPerBin, 0.0f);
    const auto image = snapshot();

    const auto p0 = range.convertTo0to1(0.0f);
    const auto capTop = (1.0f - p0) * (height + 5.0f);
    const auto shortCapBottom = capTop + 0.1f * (height + 5.0f);
    const auto longCapBottom = capTop + (0.1f + 0.25f * p0) * (height + 5.0f);
    const struct
    {
        int column;
        float bottom;
    } cases[] = {{53, longCapBottom}, {54, shortCapBottom}, {56, shortCapBottom}, {57, longCapBottom}};

    EXPECT_FALSE(isOpaque(image.getPixelAt(columnX(52), 40)));
    for (auto c : cases)
    {
        const auto run = opaqueRun(image, columnX(c.column));
        EXPECT_NEAR(run.getStart(), capTop, 1.0f) << "column " << c.column;
        EXPECT_NEAR(run.getEnd() + 1, c.bottom, 1.0f) << "column " << c.column;
    }
}

TEST_F(ClipVisualiser, ClicksPauseAndResume)
{
    auto pauseSignShown = [this]
    {
        const auto image = snapshot();
        const auto lightgrey = juce::Colours::lightgrey;
        return image.getPixelAt(27, 14) == lightgrey && image.getPixelAt(45, 14) == lightgrey &&
               image.getPixelAt(20, 2) == lightgrey && image.getPixelAt(51, 25) == lightgrey &&
               image.getPixelAt(36, 14).getAlpha() == 0 && image.getPixelAt(53, 14).getAlpha() == 0;
    };
    EXPECT_FALSE(pauseSignShown());

    visualiser.mouseDown(
        testing_support::mouseEventOn(visualiser, {400.0f, 100.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(running);
    EXPECT_TRUE(pauseSignShown());

    // Any button toggles.
    visualiser.mouseDown(
        testing_support::mouseEventOn(visualiser, {10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE(running);
    EXPECT_FALSE(pauseSignShown());

    // Without the processor's flag the display always runs.
    visualiser.setRunningFlag(nullptr);
    visualiser.mouseDown(testing_support::mouseEventOn(visualiser, {400.0f, 100.0f}));
    EXPECT_FALSE(pauseSignShown());
}
