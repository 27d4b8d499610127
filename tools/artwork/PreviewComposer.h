#pragma once

#include <juce_graphics/juce_graphics.h>

/** A mock-up of the running editor for judging the artwork as a whole: knob frames in their
    wells and rough stand-ins for what the editor draws over the background (bars in the clip
    display, the meter, the loudness read-out). */
class PreviewComposer
{
public:
    /** strips: the four knob strips in panel order, shown at the given frames; saturateStrip: the
        Saturate switch, shown on; listenStrip: the Listen switch, shown off. */
    juce::Image compose(const juce::Image& background, const juce::Array<juce::Image>& strips,
                        const juce::Array<int>& frames, const juce::Image& saturateStrip,
                        const juce::Image& listenStrip) const;

private:
    void paintClipHistory(juce::Graphics& g) const;
    void paintMeter(juce::Graphics& g) const;
    void paintReadout(juce::Graphics& g) const;
};
