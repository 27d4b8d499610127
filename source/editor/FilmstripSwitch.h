#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch that paints itself from a vertical strip of two pre-rendered frames: off
    above, on below. A click toggles it; right-clicks and ctrl-clicks are left to the bound
    parameter's own mouse listener, as on the knobs. */
class FilmstripSwitch : public juce::Button
{
public:
    FilmstripSwitch();

    /** Does not repaint. A null strip draws nothing. */
    void setFilmstrip(const juce::Image& strip);

    void mouseDown(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    juce::Image filmstrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilmstripSwitch)
};
