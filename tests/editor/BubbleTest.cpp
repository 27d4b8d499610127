#include "EditorFixture.h"

#include "PopupDisplayComponent.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

using testing_support::HostParameterObserver;
using testing_support::mouseEventOn;
using testing_support::pumpMessages;

namespace
{
/** Stands in for the host's window component, whose first child is the plug-in's editor. */
struct HostWindow : juce::Component
{
    explicit HostWindow(juce::Component& editor) { addAndMakeVisible(editor); }
};

/** Shaped like the Standalone app's window: title-bar buttons first, the editor deeper inside. */
struct StandaloneLikeWindow : juce::Component
{
    // The button is added first, so code that took the window's first child for the editor would
    // find the button, and the editor's direct parent is not the window.
    explicit StandaloneLikeWindow(juce::Component& editor)
    {
        addAndMakeVisible(closeButton);
        addAndMakeVisible(content);
        content.addAndMakeVisible(editor);
    }

    juce::TextButton closeButton;
    juce::Component content;
};
} // namespace

TEST_F(EditorFixture, BubbleLivesInTheEditorWhateverTheWrapperPutsAroundIt)
{
    auto& editor = openEditor();
    StandaloneLikeWindow window(editor);
    auto& threshold = processor.state.getParameter(parameters::threshold.id);

    threshold.mouseEnter(mouseEventOn(panel().thresholdKnob, {45.0f, 45.0f}));
    // An ASSERT, as the following lines dereference the pointer.
    ASSERT_NE(threshold.popupDisplay, nullptr);
    EXPECT_EQ(threshold.popupDisplay->getParentComponent(), &editor);
    EXPECT_TRUE(editor.getLocalBounds().contains(threshold.popupDisplay->getBounds()))
        << "placed inside the editor, so nothing clips it";
    threshold.mouseExit(mouseEventOn(panel().thresholdKnob, {200.0f, 45.0f}));
}

TEST_F(EditorFixture, BubbleShowsTheValueFollowsDragsAndGoesOnExit)
{
    auto& editor = openEditor();
    HostWindow window(editor);
    auto& knob = panel().thresholdKnob;
    auto& threshold = processor.state.getParameter(parameters::threshold.id);

    threshold.mouseEnter(mouseEventOn(knob, {45.0f, 45.0f}));
    ASSERT_NE(threshold.popupDisplay, nullptr);
    auto& bubble = *threshold.popupDisplay;
    EXPECT_EQ(bubble.getText(), "Threshold: +0.00 dB");
    EXPECT_EQ(bubble.getParentComponent(), &editor) << "the bubble lives in the editor";
    EXPECT_TRUE(bubble.isVisible());

    int width = 0, height = 0;
    bubble.getContentSize(width, height);
    // The text width is rounded up before 12 px are added, while the height is cut down to whole
    // pixels: a font height of 15 would give 22.
    EXPECT_EQ(width, (int) std::ceil(bubble.getFont().getStringWidthFloat(bubble.getText())) + 12);
    EXPECT_EQ(height, (int) (bubble.getFont().getHeight() * 1.5f));

    knob.setValue(-3.0, juce::sendNotificationSync);
    // No messages are pumped in between: the bubble has to follow within the setValue call itself.
    EXPECT_EQ(threshold.popupDisplay->getText(), "Threshold: -3.00 dB");

    threshold.mouseExit(mouseEventOn(knob, {200.0f, 45.0f}));
    EXPECT_EQ(threshold.popupDisplay, nullptr);

    // A plain parameter shows its name and two decimals.
    auto& positive = processor.state.getParameter(parameters::positive.id);
    positive.mouseEnter(mouseEventOn(panel().positiveKnob, {45.0f, 45.0f}));
    ASSERT_NE(positive.popupDisplay, nullptr);
    EXPECT_EQ(positive.popupDisplay->getText(), "Positive Saturation: 0.10");
    // No mouseExit is sent for this parameter, so the test takes the bubble out of the editor and
    // then frees it by hand.
    editor.removeChildComponent(positive.popupDisplay.get());
    positive.popupDisplay.reset();
}

TEST_F(EditorFixture, PopupClickRemovesTheBubbleAndDoubleClickReturnsToTheDefault)
{
    auto& editor = openEditor();
    HostWindow window(editor);
    auto& knob = panel().gainKnob;
    auto& gain = processor.state.getParameter(parameters::gain.id);

    gain.mouseEnter(mouseEventOn(knob, {45.0f, 45.0f}));
    ASSERT_NE(gain.popupDisplay, nullptr);
    gain.mouseDown(mouseEventOn(knob, {45.0f, 45.0f}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(gain.popupDisplay, nullptr);
    EXPECT_FALSE(processor.state.midiLearnRequested) << "the menu is not shown, so nothing is chosen";

    // Moves the knob off its default, so that the double click has something to undo.
    knob.setValue(6.0, juce::sendNotificationSync);
    pumpMessages();
    // Made after the pump, so the change to 6 dB is already delivered and the edits checked below
    // come from the double click.
    HostParameterObserver host(gain);
    // The last argument is the number of clicks.
    gain.mouseDown(mouseEventOn(knob, {45.0f, 45.0f}, {}, 2));
    pumpMessages();
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.0);
    // The knob counts in decibels and the parameter from 0 to 1, so 0.0 and 0.5 are the same
    // setting.
    EXPECT_FLOAT_EQ(gain.getValue(), 0.5f);
    ASSERT_FALSE(host.edits.isEmpty());
    // The host must hear of the reset as well; the knob and the parameter agreeing would not show
    // that.
    EXPECT_FLOAT_EQ(host.edits.getLast(), 0.5f);
}
