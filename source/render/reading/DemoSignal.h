#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Eight seconds of stereo test material at 48 kHz: a low tone with a moving chord, and drum-like
    transients on top that peak above 0 dBFS, so that the clipper has work to do. */
juce::AudioBuffer<float> makeDemoSignal(double sampleRate = 48000.0, double seconds = 8.0);
