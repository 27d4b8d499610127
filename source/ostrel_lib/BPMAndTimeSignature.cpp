/*
 * Checks a changed flag every 250 ms and, when it is set, passes tempo and time signature to the
 * listeners.
 */
#include "BPMAndTimeSignature.h"

#include "ListenerWalk.h"

namespace ostrel
{

BPMAndTimeSignature::BPMAndTimeSignature()
{
    startTimer(250);
}

BPMAndTimeSignature::~BPMAndTimeSignature()
{
    stopTimer();
}

void BPMAndTimeSignature::timerCallback()
{
    if (!changed)
        return;

    walkLastFirst(listeners,
                  [this](Listener& l) { l.tempoOrTimeSignatureChanged(bpm, numerator, denominator); });
    changed = false;
}

} // namespace ostrel
