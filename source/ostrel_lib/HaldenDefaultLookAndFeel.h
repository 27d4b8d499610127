/*
 * Replaces LookAndFeel_V4's drawing and sizing for buttons, bubbles, popup menus, combo boxes,
 * labels, rotary sliders and corner resizers; whatever is not overridden keeps the V4 style. JUCE
 * calls the overrides while it lays out and paints the widgets that use this object. What they
 * share is the colour table inherited from the base class, so setting another colour under
 * accentColourId recolours them at their next repaint.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

// A declaration is enough because the class holds just a pointer.
class PluginState;

/** The maker's drawing style for standard widgets: one accent colour (yellow) for outlines,
    highlights and text, no filled backgrounds. */
class HaldenDefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Colour ID of the accent that every override below draws with. */
    static constexpr int accentColourId = 0xd56d;

    /** The owner is the registry that holds this look and feel; it may be null. */
    explicit HaldenDefaultLookAndFeel(PluginState* owner = nullptr);

    // Callers must check for null, the constructor's default.
    PluginState* getOwner() const noexcept { return owner; }

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // Also called by drawButtonText, so overriding it changes the painted text and its indents.
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    // Used for measuring items as well as for drawing them and their headers.
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    bool shouldPopupMenuScaleWithTargetComponent(const juce::PopupMenu::Options& options) override;

    // Paints nothing; the visible text comes from the label made by createComboBoxTextBox, which
    // is painted through drawLabel.
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;

    // A slider opts into the arc that starts at mid-travel through its component property "uni";
    // without it the arc starts at the beginning of the travel.
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    // Looked up on each call rather than stored, so a changed accent needs no further update here.
    juce::Colour accent() const { return findColour(accentColourId); }

    // Not owned: this class stores the pointer and hands it out, but does not delete it.
    PluginState* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HaldenDefaultLookAndFeel)
};

} // namespace ostrel
