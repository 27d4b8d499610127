#pragma once

#include <juce_events/juce_events.h>

namespace ostrel
{

/** Paces a message-thread timer by what its ticks find. While ticks find something to do the
    timer runs at its full rate; after a quarter of a second's ticks that found nothing it slows to
    a few ticks a second, and the first tick that finds something brings the full rate back. An open
    window with nothing to show then costs almost no wake-ups, and what arrives is shown at most
    one slow tick late. */
class TimerPacing
{
public:
    static constexpr int idleRateHz = 10;

    TimerPacing(juce::Timer& timerToPace, int fullRateHz);

    /** Starts the timer at its full rate. */
    void start();

    /** To be called at the end of each tick with whether it found something to do. */
    void tickFound(bool somethingToDo);

    bool isIdle() const { return idle; }

private:
    int ticksBeforeSlowing() const { return juce::jmax(1, fullRateHz / 4); }

    juce::Timer& timer;
    const int fullRateHz;
    int ticksWithNothing = 0;
    bool idle = false;
};

} // namespace ostrel
