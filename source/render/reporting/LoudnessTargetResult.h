#pragma once

/** Where a search for the gain that reaches a loudness target ended. */
struct LoudnessTargetResult
{
    float gainDb = 0.0f;
    double outputLufs = 0.0; // at that gain; minus infinity for a silent output
    bool reached = false;    // within the tolerance
    int trials = 0;
};
