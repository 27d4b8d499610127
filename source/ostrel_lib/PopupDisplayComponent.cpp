/*
 * Measures and draws the text of a slider's value bubble, borrowing font, placement and colours
 * from the slider's look. The text should be set before the bubble is positioned, because JUCE
 * asks for the content size at that moment.
 */
#include "PopupDisplayComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{

PopupDisplayComponent::PopupDisplayComponent(juce::Slider& ownerSlider)
    : owner(ownerSlider)
    , font(ownerSlider.getLookAndFeel().getSliderPopupFont(ownerSlider))
{
    setAlwaysOnTop(true);
    setAllowedPlacement(owner.getLookAndFeel().getSliderPopupPlacement(owner));
    // The bubble is added to the editor or window content, not to the slider, so it would
    // otherwise inherit the look of that parent.
    setLookAndFeel(&owner.getLookAndFeel());
}

juce::Component* PopupDisplayComponent::findParentFor(juce::Slider& slider)
{
    if (auto* editor = slider.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;

    auto* topLevel = slider.getTopLevelComponent();
    if (auto* window = dynamic_cast<juce::ResizableWindow*>(topLevel))
        if (auto* content = window->getContentComponent())
            return content;

    // A slider with no parent is its own top-level component; the test keeps the bubble from being
    // put into one of the slider's own children.
    return topLevel != &slider ? topLevel->getChildComponent(0) : nullptr;
}

void PopupDisplayComponent::getContentSize(int& width, int& height)
{
    // Rounded up so the text is not squeezed, plus 12 pixels of margin in total: a width of 40.3
    // gives 53. The height is cut down to a whole number, so a font height of 15 gives 22.
    width = (int) std::ceil(font.getStringWidthFloat(text)) + 12;
    height = (int) (font.getHeight() * 1.5f);
}

void PopupDisplayComponent::paintContent(juce::Graphics& g, int width, int height)
{
    g.setFont(font);
    // The true flag lets the search go on through the slider's parents when the slider itself sets
    // no such colour.
    g.setColour(owner.findColour(juce::TooltipWindow::textColourId, true));
    g.drawFittedText(text, juce::Rectangle<int>(width, height), juce::Justification::centred, 1);
}

} // namespace ostrel
