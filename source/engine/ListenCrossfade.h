#pragma once

/** Switches a processor's output between what it makes and what its clip chain takes away,
    without a click. The path that makes the difference only runs while it is heard: after a
    switch on it first runs for as long as its filters need to hold the input's history again,
    then the output fades to the difference; a switch off fades back, and the path stops once
    the output is the processor's own again. The switch may flip at any block, even mid-fade.
    Audio thread only, after prepare; no allocation. */
class ListenCrossfade
{
public:
    static constexpr double fadeSeconds = 0.01;

    /** settlingSamples: how long the difference path must run before its output is right. */
    void prepare(double sampleRate, int settlingSamples);
    /** Back to the processor's own output at once, the difference path stopped. */
    void reset();

    /** Once per block, with the switch as read for it: whether this block needs the difference. */
    bool beginBlock(bool listening);

    /** Moves each output sample toward the difference by the fade's gain: output + gain
        (difference - output). The same numSamples as the block just begun. */
    void mix(float* const* output, const float* const* difference, int numChannels, int numSamples);

    /** 0 while the processor's own output is heard, 1 while only the difference is. */
    float getGain() const { return gain; }

private:
    float gain = 0.0f;
    float gainStep = 1.0f;
    int settlingSamples = 0, settlingLeft = 0;
    bool running = false, listening = false;
};
