#include "PopupDisplayComponent.h"

namespace ostrel
{

PopupDisplayComponent::PopupDisplayComponent(juce::Slider& ownerSlider)
    : owner(ownerSlider)
    , font(ownerSlider.getLookAndFeel().getSliderPopupFont(ownerSlider))
{
    setAlwaysOnTop(true);
    setAllowedPlacement(owner.getLookAndFeel().getSliderPopupPlacement(owner));
    setLookAndFeel(&owner.getLookAndFeel());
}

void PopupDisplayComponent::getContentSize(int& width, int& height)
{
    width = (int) std::ceil(font.getStringWidthFloat(text)) + 12;
    height = (int) (font.getHeight() * 1.5f);
}

void PopupDisplayComponent::paintContent(juce::Graphics& g, int width, int height)
{
    g.setFont(font);
    g.setColour(owner.findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, juce::Rectangle<int>(width, height), juce::Justification::centred, 1);
}

} // namespace ostrel
