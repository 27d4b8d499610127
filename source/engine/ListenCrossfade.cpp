/*
 * Replaces a block's output with the difference signal, or brings it back, through a linear gain
 * ramp. After prepare, each block calls beginBlock and then mix; beginBlock's result tells the
 * caller whether the difference is needed. settlingLeft holds the fade back at first, and gain
 * carries its position across blocks.
 */
#include "ListenCrossfade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ListenCrossfade::prepare(double sampleRate, int settling)
{
    gainStep = 1.0f / (float) std::max(1.0, std::ceil(sampleRate * fadeSeconds));
    settlingSamples = std::max(0, settling);
    reset();
}

void ListenCrossfade::reset()
{
    gain = 0.0f;
    settlingLeft = 0;
    running = false;
}

bool ListenCrossfade::beginBlock(bool listeningNow)
{
    listening = listeningNow;
    // Switching on again mid-fade finds running still true, so the fade turns round without
    // settling again.
    if (listening && !running)
    {
        running = true;
        settlingLeft = settlingSamples;
    }
    else if (!listening && gain == 0.0f)
        running = false;
    return running;
}

void ListenCrossfade::mix(float* const* output, const float* const* difference, int numChannels,
                          int numSamples)
{
    if (!running)
        return;

    // While the path settles the output stays the processor's own.
    const auto first = std::min(settlingLeft, numSamples);
    settlingLeft -= first;
    const auto goal = listening ? 1.0f : 0.0f;
    if (first == numSamples || (gain == goal && goal == 0.0f))
        return;

    if (gain == goal)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            std::memcpy(output[channel] + first, difference[channel] + first,
                        sizeof(float) * (size_t) (numSamples - first));
        return;
    }

    const auto step = listening ? gainStep : -gainStep;
    auto fadedGain = gain;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* out = output[channel];
        const auto* removed = difference[channel];
        // Each channel starts from the block's initial gain, so all fade alike.
        fadedGain = gain;
        for (int i = first; i < numSamples; ++i)
        {
            // The clamp ends the fade at exactly 0 or 1, which the equality tests on gain rely on.
            fadedGain = std::clamp(fadedGain + step, 0.0f, 1.0f);
            out[i] += fadedGain * (removed[i] - out[i]);
        }
    }
    gain = fadedGain;
}
