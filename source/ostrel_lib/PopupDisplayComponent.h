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

    /** The component a bubble for this slider is added to: the plug-in editor around it, else the
        content of its window, else the first child of its top-level component; null when there is
        none. The editor is found by class, as the wrappers put their own components around it
        (the Standalone window's first child is a title-bar button). */
    static juce::Component* findParentFor(juce::Slider& slider);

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
