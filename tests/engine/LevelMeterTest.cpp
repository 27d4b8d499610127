/*
 * Drives the level meter by hand, from pushed buffers through windows of 256 samples to the values
 * a listener receives. Pushing samples fills a window and hands it over, and a timer tick passes
 * it on with the release applied. The tests choose the order of pushes and ticks, because a tick
 * with no window waiting must not call the listener.
 */
#include <gtest/gtest.h>

#include "LevelMeter.h"

namespace
{
struct RecordingListener : LevelMeter::Listener
{
    // Only these calls are recorded, so the number of values is the number of ticks that delivered
    // a window.
    void updateLevelMetersUI(float left, float right) override { values.push_back({left, right}); }
    void updateLevelMetersUIRMS(float, float) override {}
    std::vector<std::pair<float, float>> values;
};

juce::AudioBuffer<float> constant(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, samples);
    return buffer;
}

/** The meter with its timer stopped, so that the test decides when the timer ticks. */
struct MeterFixture : ::testing::Test
{
    MeterFixture()
    {
        meter.stopTimer();
        meter.addListener(&listener);
    }
    LevelMeter meter{"Output"};
    RecordingListener listener;
};
} // namespace

TEST_F(MeterFixture, SteadyLevelThenSilenceFallsWithTheRelease)
{
    EXPECT_EQ(meter.refreshRateHz, 60);
    EXPECT_EQ(meter.windowLength, 256);

    // A window is handed over when the first sample after it arrives.
    meter.pushSamples(constant(2, 256, 0.5f));
    // The first silent sample hands over the 0.5 window. The silence itself fills the next one, so
    // this tick still shows the full level.
    meter.pushSamples(constant(2, 256, 0.0f));
    meter.timerCallback();
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_FLOAT_EQ(listener.values[0].first, 0.5f);
    EXPECT_FLOAT_EQ(listener.values[0].second, 0.5f);

    // These are the envelope follower's own values at 60 Hz with a release of 0.01: one release
    // step per tick.
    const float expected[] = {0.0944894f, 0.0178565f, 0.0033745f};
    for (auto value : expected)
    {
        meter.pushSamples(constant(2, 256, 0.0f));
        meter.timerCallback();
        EXPECT_NEAR(listener.values.back().first, value, 1e-6f);
        EXPECT_NEAR(listener.values.back().second, value, 1e-6f);
    }
    EXPECT_EQ(listener.values.size(), 4u);
}

TEST_F(MeterFixture, MonoFeedsBothSidesAndOtherWidthsAreIgnored)
{
    // 1024 samples would hand over three windows, so an empty list shows that the width was
    // refused, not that a window was still short.
    meter.pushSamples(constant(3, 1024, 0.9f));
    meter.timerCallback();
    EXPECT_TRUE(listener.values.empty());

    // 300 samples pass the end of the window, so one push is enough. The negative input comes out
    // as 0.8 because the magnitude is measured.
    meter.pushSamples(constant(1, 300, -0.8f));
    meter.timerCallback();
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_FLOAT_EQ(listener.values[0].first, 0.8f);
    EXPECT_FLOAT_EQ(listener.values[0].second, 0.8f);
}

TEST_F(MeterFixture, WindowFilledByTheLastSampleWaitsForTheNextBlock)
{
    meter.pushSamples(constant(2, 256, 0.3f));
    meter.timerCallback();
    EXPECT_TRUE(listener.values.empty());
    meter.pushSamples(constant(2, 1, 0.0f));
    meter.timerCallback();
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_FLOAT_EQ(listener.values[0].first, 0.3f);
}

TEST_F(MeterFixture, StalledTimerTakesOneWindowAndDropsTheRest)
{
    // Four windows complete before the timer runs: the first is kept, the others are lost.
    juce::AudioBuffer<float> buffer(2, 256 * 4 + 1);
    // The one sample beyond the four windows hands over the last of them. They hold 0.1, 0.2, 0.3
    // and 0.4, and only 0.1 may arrive.
    buffer.clear();
    for (int window = 0; window < 4; ++window)
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c, window * 256), 0.1f * (window + 1),
                                              256);
    meter.pushSamples(buffer);

    meter.timerCallback();
    meter.timerCallback();
    ASSERT_EQ(listener.values.size(), 1u);
    EXPECT_FLOAT_EQ(listener.values[0].first, 0.1f);
}

TEST_F(MeterFixture, ListenerAddedTwiceIsCalledOnce)
{
    meter.addListener(&listener);
    meter.pushSamples(constant(2, 257, 0.2f));
    meter.timerCallback();
    EXPECT_EQ(listener.values.size(), 1u);

    meter.removeListener(&listener);
    // One sample of the previous 257 is already in the window, so these 256 hand it over, and a
    // listener still registered would be called.
    meter.pushSamples(constant(2, 256, 0.2f));
    meter.timerCallback();
    EXPECT_EQ(listener.values.size(), 1u);
}
