/*
 * Counts a timer's empty ticks in a row and switches it between two rates.
 */
#include "TimerPacing.h"

namespace ostrel
{

TimerPacing::TimerPacing(juce::Timer& timerToPace, int rateHz)
    : timer(timerToPace)
    , fullRateHz(rateHz)
{
}

void TimerPacing::start()
{
    ticksWithNothing = 0;
    idle = false;
    timer.startTimerHz(fullRateHz);
}

void TimerPacing::tickFound(bool somethingToDo)
{
    if (somethingToDo)
    {
        if (idle)
            start();
        ticksWithNothing = 0;
        return;
    }

    // At 60 Hz, 60 / 4 = 15 empty ticks slow it; once idle, further ones change nothing.
    if (!idle && ++ticksWithNothing >= ticksBeforeSlowing())
    {
        idle = true;
        timer.startTimerHz(idleRateHz);
    }
}

} // namespace ostrel
