#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

/** Paints at several times the target resolution and box-filters the result down, which gives
    fine detail (knurling, thin arcs) much smoother edges than painting at 1:1. */
class Supersampler
{
public:
    explicit Supersampler(int factor);

    /** Calls paint with a context scaled so that it draws in area-local units, then writes the
        averaged pixels into destination's area (replacing what was there; destination must be
        an ARGB image). */
    void render(juce::Image& destination, juce::Rectangle<int> area,
                const std::function<void(juce::Graphics&)>& paint) const;

private:
    int factor;
};
