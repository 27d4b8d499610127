#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary slider that paints itself from a vertical strip of pre-rendered frames.

    All of juce::Slider's behaviour (range, skew, dragging, listeners) is kept; only the look
    changes. Right-clicks and ctrl-clicks are left to the bound parameter's own mouse listener. */
class Knob : public juce::Slider, public juce::Slider::Listener
{
public:
    Knob();

    /** Frames are stacked top to bottom, each the full strip width and strip height / frames
        tall. Does not repaint. */
    void setFilmstrip(const juce::Image& strip, int frames);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override {}

private:
    juce::Image filmstrip;
    int numFrames = 0;
    bool useDefaultLook = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};
