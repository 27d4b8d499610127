#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's badge: a dark disc ringed in the accent colour, carrying one cycle of a sine wave
    with its crests shaved off (what the plug-in does). The editor's header and the application
    icon both show it. */
class LogoPainter
{
public:
    /** Paints the badge into area (a square). The ring and the wave keep their proportions to
        the badge but never get thinner than minimumLine, so small icons stay legible. */
    static void paint(juce::Graphics& g, juce::Rectangle<float> area, float minimumLine = 0.0f);
};
