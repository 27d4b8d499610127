/*
 * Sets a slider up for velocity-based vertical dragging and draws the film frame that matches its
 * value. Until setFilmstrip is called, painting is left to juce::Slider.
 */
#include "Knob.h"

Knob::Knob()
{
    setSize(60, 60);
    setRange(0.0, 1.0, 0.01);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setVelocityBasedMode(true);
    // No modifier key switches back to absolute dragging.
    setVelocityModeParameters(2.0, 1, 0.04, false, juce::ModifierKeys::ctrlAltCommandModifiers);
}

void Knob::setFilmstrip(const juce::Image& strip, int frames)
{
    filmstrip = strip;
    numFrames = frames;
    // Even a null image ends the default look; paint then draws no frame.
    useDefaultLook = false;
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.testFlags(juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier))
        return;

    juce::Slider::mouseDown(e);
}

void Knob::paint(juce::Graphics& g)
{
    if (useDefaultLook)
    {
        juce::Slider::paint(g);
        return;
    }

    // The editor shows the knob scaled between a quarter and full size.
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    if (filmstrip.isValid() && numFrames > 0)
    {
        const auto proportion = valueToProportionOfLength(getValue());
        // The cast rounds down, so the last frame appears only at the full proportion: with 101
        // frames, 0.5 gives frame 50 and 0.999 gives 99.
        const auto frame = (int) ((numFrames - 1) * proportion);
        const auto stripWidth = filmstrip.getWidth();
        const auto stripHeight = filmstrip.getHeight();
        // Multiplying before dividing keeps the offset from losing the division's remainder once
        // per frame.
        g.drawImage(filmstrip, 0, 0, getWidth(), getHeight(), 0, frame * stripHeight / numFrames, stripWidth,
                    stripHeight / numFrames);
    }

    if (!isEnabled())
    {
        // A half-transparent black ellipse dims the disabled knob.
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x80));
        g.fillEllipse(getLocalBounds().toFloat());
    }
}

void Knob::resized()
{
    juce::Slider::resized();
}
