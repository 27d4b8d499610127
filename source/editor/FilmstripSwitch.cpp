/*
 * Draws one half of a two-frame image according to the button's toggle state, which juce::Button
 * flips on a click.
 */
#include "FilmstripSwitch.h"

FilmstripSwitch::FilmstripSwitch()
    : juce::Button({})
{
    setClickingTogglesState(true);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void FilmstripSwitch::setFilmstrip(const juce::Image& strip)
{
    filmstrip = strip;
}

void FilmstripSwitch::mouseDown(const juce::MouseEvent& e)
{
    // testFlags is true if either flag is set; returning early keeps the base class from starting
    // a click.
    if (e.mods.testFlags(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier))
        return;

    juce::Button::mouseDown(e);
}

void FilmstripSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    if (!filmstrip.isValid())
        return;

    // The editor shows the switch scaled between a quarter and full size.
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    // A strip 200 high has frames of 100, read from y 0 when off and 100 when on.
    const auto frameHeight = filmstrip.getHeight() / 2;
    g.drawImage(filmstrip, 0, 0, getWidth(), getHeight(), 0, getToggleState() ? frameHeight : 0,
                filmstrip.getWidth(), frameHeight);
}
