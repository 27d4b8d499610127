#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The value bubble that points at a slider while the pointer rests on it. */
class PopupDisplayComponent : public juce::BubbleComponent
{
public:
    explicit PopupDisplayComponent(juce::Slider& ownerSlider);

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;

    void setText(const juce::String& newText) { text = newText; }
    const juce::String& getText() const { return text; }
    const juce::Font& getFont() const { return font; }

private:
    juce::Slider& owner;
    juce::Font font;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PopupDisplayComponent)
};

} // namespace ostrel
