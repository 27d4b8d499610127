/*
 * Checks the traffic between a parameter and the slider, button or combo box bound to it, with a
 * HostParameterObserver recording the edits and gestures a host would see. A control the user
 * moves changes the parameter at once and shows up as an edit. A value set by the host travels the
 * other way, reaches the control only after pumpMessages(), and must not come back as an edit.
 * Observers are attached just before the step under test, so they record nothing from the setup.
 * Controls have to be unbound before they are destroyed, by the fixture or by the test that owns
 * them.
 */
#include <gtest/gtest.h>

#include "DecibelsParameter.h"
#include "OnOffParameter.h"
#include "TestHelpers.h"
#include "TestProcessor.h"

using ostrel::ArvoAudioParameter;
using testing_support::HostParameterObserver;
using testing_support::mouseEventOn;
using testing_support::pumpMessages;

namespace
{

/** A processor with one decibel parameter "threshold" (-10..0) and one switch "enable". */
struct BindingFixture : ::testing::Test
{
    // The flag goes to both parameters; with it set, edits are still reported but the begin and
    // end of a gesture are not.
    explicit BindingFixture(bool suppressGestures = false)
    {
        // Starts at 0 dB, the top of its range, so its normalised value is 1.0 until a test
        // changes it.
        processor.state.addAudioParameter(
            new ostrel::DecibelsParameter("threshold", "Threshold", 0.0f, -10.0f, 0.0f, 0.0f, 1.0f), false,
            suppressGestures);
        processor.state.addAudioParameter(
            new ostrel::OnOffParameter("enable", "Enable", 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), false,
            suppressGestures);
        slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
        // This size puts the centre at (45, 45), where drag() presses the mouse.
        slider.setSize(90, 90);
        button.setClickingTogglesState(true);
        button.setSize(40, 20);
    }

    // Slider and button are declared after the processor and destroyed before it, so the
    // parameters have to let go of them here, while both still exist.
    ~BindingFixture() override
    {
        for (auto* p : processor.state.getParameters())
            p->unBind();
    }

    ArvoAudioParameter& threshold() { return processor.state.getParameter("threshold"); }
    ArvoAudioParameter& enable() { return processor.state.getParameter("enable"); }

    // Presses at the centre, sends one move for each y and releases at the last one, or at the
    // centre if there are none. Larger y is further down, which lowers the value of a
    // vertical-drag slider.
    void drag(std::initializer_list<float> yPositions)
    {
        const juce::Point<float> start(45.0f, 45.0f);
        slider.mouseDown(mouseEventOn(slider, start));
        for (auto y : yPositions)
            slider.mouseDrag(
                mouseEventOn(slider, {45.0f, y}, juce::ModifierKeys::leftButtonModifier, 1, true));
        slider.mouseUp(
            mouseEventOn(slider, {45.0f, yPositions.size() > 0 ? *(yPositions.end() - 1) : 45.0f}));
    }

    TestProcessor processor;
    juce::Slider slider;
    juce::ToggleButton button;
};

struct SuppressedGestureFixture : BindingFixture
{
    SuppressedGestureFixture()
        : BindingFixture(true)
    {
    }
};

} // namespace

TEST_F(BindingFixture, BindingASliderCopiesRangeAndValueWithoutWritingBack)
{
    // Attached before binding, so that a value written back by bind() itself would be recorded.
    HostParameterObserver host(threshold());
    juce::Label label;
    processor.state.bind("threshold", &slider, true, &label, true);

    EXPECT_DOUBLE_EQ(slider.getMinimum(), -10.0);
    EXPECT_DOUBLE_EQ(slider.getMaximum(), 0.0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
    // Name and component ID both take the parameter's display name "Threshold", not its lower-case
    // ID.
    EXPECT_EQ(slider.getName(), "Threshold");
    EXPECT_EQ(slider.getComponentID(), "Threshold");
    EXPECT_EQ(label.getText(), "+0.00 dB");
    EXPECT_TRUE(slider.isDoubleClickReturnEnabled());
    // In the slider's real units: 0 dB, not the normalised 1.0.
    EXPECT_DOUBLE_EQ(slider.getDoubleClickReturnValue(), 0.0);
    EXPECT_FLOAT_EQ(threshold().getValue(), 1.0f);
    EXPECT_TRUE(host.edits.isEmpty());
}

TEST_F(BindingFixture, SliderDragIsOneGestureWithAnEditPerMove)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    HostParameterObserver host(threshold());

    // The value starts at its maximum, so the moves go down; upwards it could not change and there
    // would be no edits to count.
    drag({60.0f, 80.0f, 100.0f});

    EXPECT_EQ(host.gestureBegins, 1);
    EXPECT_EQ(host.gestureEnds, 1);
    EXPECT_EQ(host.edits.size(), 3);
    EXPECT_LT(threshold().getValue(), 1.0f);
    EXPECT_FLOAT_EQ(host.edits.getLast(), threshold().getValue());
    EXPECT_NEAR(threshold().getRangedValue(), slider.getValue(), 1e-5);
}

TEST_F(BindingFixture, UnbindingInTheMiddleOfADragEndsItsGesture)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    HostParameterObserver host(threshold());

    // Calls the drag callbacks directly, to place unBind() between start and end. Unbinding has to
    // close the open gesture, and the late end must not close it a second time, so that the host
    // sees one matching pair.
    threshold().sliderDragStarted(&slider);
    threshold().unBind();
    threshold().sliderDragEnded(&slider);

    EXPECT_EQ(host.gestureBegins, 1);
    EXPECT_EQ(host.gestureEnds, 1);
}

TEST_F(SuppressedGestureFixture, SuppressedGesturesLeaveOnlyEdits)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    HostParameterObserver host(threshold());

    drag({60.0f, 80.0f});

    EXPECT_EQ(host.gestureBegins, 0);
    EXPECT_EQ(host.gestureEnds, 0);
    EXPECT_EQ(host.edits.size(), 2);
}

TEST_F(BindingFixture, HostEditsReachTheSliderOnlyThroughTheMessageThread)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    HostParameterObserver host(threshold());

    // 0.5 over -10..0 is -5 dB. The slider still shows 0 until the message thread has run.
    threshold().setValue(0.5f);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
    pumpMessages();
    EXPECT_DOUBLE_EQ(slider.getValue(), -5.0);
    EXPECT_TRUE(host.edits.isEmpty()) << "a host edit is never written back as a GUI edit";
}

TEST_F(BindingFixture, ButtonClickIsAnEditWithoutGesture)
{
    HostParameterObserver host(enable());
    processor.state.bind("enable", &button, true);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_TRUE(host.edits.isEmpty());

    // triggerClick() only posts the click, so the button toggles during the pump.
    button.triggerClick();
    pumpMessages();

    EXPECT_FALSE(button.getToggleState());
    EXPECT_FLOAT_EQ(enable().getValue(), 0.0f);
    ASSERT_EQ(host.edits.size(), 1);
    EXPECT_FLOAT_EQ(host.edits[0], 0.0f);
    EXPECT_EQ(host.gestureBegins, 0);

    // Switches it back on from the host's side; the edit count has to stay at the one from the
    // click.
    enable().setValue(1.0f);
    pumpMessages();
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(host.edits.size(), 1) << "the host's own change is not echoed";
}

TEST_F(BindingFixture, ComboBoxFollowsAndDrivesTheParameter)
{
    auto* choice = new ArvoAudioParameter("mode", "Mode", 1.0f, 1.0f, 3.0f, 0.0f, 1.0f);
    processor.state.addAudioParameter(choice, false, false);
    juce::ComboBox combo, linked;
    // Item IDs start at 1, so the IDs 1 to 3 coincide with the parameter's real values 1..3.
    for (auto* box : {&combo, &linked})
        box->addItemList({"One", "Two", "Three"}, 1);

    choice->bind(&combo, true);
    choice->bindLinked(&linked);
    EXPECT_EQ(combo.getSelectedId(), 1);
    EXPECT_EQ(choice->getText(1.0f, 100), "Three") << "a bound combo box names the values";

    HostParameterObserver host(*choice);
    // 1 + 0.5 * 2 = 2, so both boxes move to the second item.
    choice->setValue(0.5f);
    pumpMessages();
    EXPECT_EQ(combo.getSelectedId(), 2);
    EXPECT_EQ(linked.getSelectedId(), 2);
    EXPECT_TRUE(host.edits.isEmpty());

    // The linked box drives the parameter as well: ID 3 becomes (3 - 1) / 2 = 1.0, and one
    // selection makes one complete gesture.
    linked.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(choice->getValue(), 1.0f);
    EXPECT_EQ(host.gestureBegins, 1);
    EXPECT_EQ(host.gestureEnds, 1);
    // The boxes are locals and gone before the fixture's destructor runs, so its unBind() would
    // come too late for them.
    choice->unBind();
}

TEST_F(BindingFixture, UnboundSliderNoLongerDrivesTheParameter)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    int calls = 0;
    processor.state.bindToFunction(
        "threshold", [&calls](float) { ++calls; }, false);
    EXPECT_EQ(calls, 0) << "without callNow the function waits for the next change";

    // Cuts the controls off but keeps the bound function: the slider's move to -7 leaves the
    // parameter at 1.0, while the setValue() below still makes one call.
    threshold().unBind();
    slider.setValue(-7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(threshold().getValue(), 1.0f);

    threshold().setValue(0.2f);
    EXPECT_EQ(calls, 1);
    pumpMessages();
    // 0.2 is -8 dB, so a slider still bound would have left -7.
    EXPECT_DOUBLE_EQ(slider.getValue(), -7.0);
}

TEST_F(BindingFixture, BindToFunctionCallsAtOnceWithTheRangedValue)
{
    auto* drive = new ArvoAudioParameter("drive", "Drive", 0.1f, 0.1f, 2.0f, 0.0f, 1.0f);
    processor.state.addAudioParameter(drive, false, false);
    juce::Array<float> received;
    processor.state.bindToFunction(
        "drive", [&received](float v) { received.add(v); }, true);
    ASSERT_EQ(received.size(), 1);
    // The function gets 0.1 in real units; the normalised value of this default would be 0.
    EXPECT_FLOAT_EQ(received[0], 0.1f);
}

TEST_F(BindingFixture, DoubleClickReturnsToTheDefaultAndTellsTheHost)
{
    processor.state.bind("threshold", &slider, true, nullptr, true);
    // Moves away from the default, to -7 dB, so that the return to 0 dB is a real change; the
    // observer comes after it and sees only what the double click does.
    threshold().setValue(0.3f);
    pumpMessages();
    HostParameterObserver host(threshold());

    // The 2 is the click count: the parameter handles the double click in its own mouseDown().
    threshold().mouseDown(mouseEventOn(slider, {45.0f, 45.0f}, {}, 2));
    pumpMessages();

    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
    EXPECT_FLOAT_EQ(threshold().getValue(), 1.0f);
    ASSERT_FALSE(host.edits.isEmpty());
    EXPECT_FLOAT_EQ(host.edits.getLast(), 1.0f);
}

TEST_F(BindingFixture, DisabledSliderReadsDisabled)
{
    juce::Component parent;
    parent.addAndMakeVisible(slider);
    processor.state.bind("threshold", &slider, true, nullptr, true);
    EXPECT_EQ(threshold().getCurrentValueAsText(), "+0.00 dB") << "decibel texts have no Disabled form";

    auto* plain = new ArvoAudioParameter("plain", "Plain", 0.0f, -1.0f, 1.0f, 0.0f, 1.0f);
    processor.state.addAudioParameter(plain, false, false);
    juce::Slider plainSlider;
    parent.addAndMakeVisible(plainSlider);
    processor.state.bind("plain", &plainSlider, true, nullptr, true);
    EXPECT_EQ(plain->getCurrentValueAsText(), "0.00");
    // A JUCE component counts as disabled when its parent is, so the slider's own flag need not
    // change for the text to turn to "Disabled".
    parent.setEnabled(false);
    EXPECT_EQ(plain->getCurrentValueAsText(), "Disabled");
    // plainSlider is a local, destroyed before the fixture unbinds its parameters.
    plain->unBind();
}
