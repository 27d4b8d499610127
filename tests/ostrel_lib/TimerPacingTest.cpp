#include <gtest/gtest.h>

#include "TimerPacing.h"

namespace
{
struct QuietTimer : juce::Timer
{
    void timerCallback() override {}
};
} // namespace

// A timer whose ticks find nothing for a quarter of a second slows to the idle rate, stays there
// while nothing comes, and is back at its full rate from the first tick that finds something.
TEST(TimerPacing, SlowsWhileTicksFindNothingAndRecoversAtOnce)
{
    QuietTimer timer;
    ostrel::TimerPacing pacing(timer, 60);
    const auto fullInterval = 1000 / 60, idleInterval = 1000 / ostrel::TimerPacing::idleRateHz;

    pacing.start();
    EXPECT_EQ(timer.getTimerInterval(), fullInterval);

    // Work now and then keeps it at full rate.
    for (int round = 0; round < 3; ++round)
    {
        for (int tick = 0; tick < 14; ++tick)
            pacing.tickFound(false);
        pacing.tickFound(true);
    }
    EXPECT_EQ(timer.getTimerInterval(), fullInterval);
    EXPECT_FALSE(pacing.isIdle());

    for (int tick = 0; tick < 15; ++tick)
        pacing.tickFound(false);
    EXPECT_EQ(timer.getTimerInterval(), idleInterval);
    EXPECT_TRUE(pacing.isIdle());

    for (int tick = 0; tick < 100; ++tick)
        pacing.tickFound(false);
    EXPECT_EQ(timer.getTimerInterval(), idleInterval);

    pacing.tickFound(true);
    EXPECT_EQ(timer.getTimerInterval(), fullInterval);
    EXPECT_FALSE(pacing.isIdle());
    timer.stopTimer();
}
