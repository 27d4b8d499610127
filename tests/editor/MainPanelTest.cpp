/*
 * Opens the editor on the fixture's processor and checks what its main panel shows, and how panel
 * and processor act on each other. Parameters, window size and the paused flag live in the
 * processor, so a second openEditor() must rebuild the same picture from them. That call replaces
 * the panel, so a reference taken from panel() earlier must not be used after it. Parameter
 * changes and audio reach the controls through the message loop, so the tests pump messages before
 * they read a control or take a snapshot.
 */
#include "EditorFixture.h"
#include "MainPanelLayout.h"
#include "PixelComparison.h"
#include "ZorozirParameters.h"

namespace layout = main_panel_layout;
namespace parameters = zorozir_parameters;

using testing_support::differingPixels;
using testing_support::HostParameterObserver;
using testing_support::mouseEventOn;
using testing_support::pumpMessages;
using testing_support::snapshot;

namespace
{
juce::Image snapshotAtFullSize(EditorFixture& fixture)
{
    // The size has to be in the processor before the editor opens. At base size and scale factor
    // 1.0 one image pixel is one panel unit, so layout rectangles can index the image directly.
    fixture.processor.uiWidth = layout::baseWidth;
    fixture.processor.uiHeight = layout::baseHeight;
    auto& editor = fixture.openEditor();
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

} // namespace

TEST_F(EditorFixture, ChildrenSitWhereTheLayoutSaysAtEveryScale)
{
    for (int width : {275, 550, 825, layout::baseWidth})
    {
        processor.uiWidth = width;
        // Multiplying before dividing keeps the integer result exact: with a base of 1100 x 576,
        // the width 275 gives 275 * 576 / 1100 = 144, and 550 and 825 give 288 and 432.
        processor.uiHeight = width * layout::baseHeight / layout::baseWidth;
        auto& editor = openEditor();
        auto& ui = panel();
        // The panel keeps its base bounds at every width. Scaling happens between panel and
        // editor, so the children's own bounds below never change either.
        EXPECT_EQ(ui.getBounds(), juce::Rectangle<int>(0, 0, layout::baseWidth, layout::baseHeight));
        EXPECT_EQ(ui.getComponentID(), "mainUI");

        const std::pair<juce::Component*, juce::Rectangle<int>> children[] = {
            {&ui.gainKnob, layout::knobArea(layout::gainKnobX)},
            {&ui.thresholdKnob, layout::knobArea(layout::thresholdKnobX)},
            {&ui.positiveKnob, layout::knobArea(layout::positiveKnobX)},
            {&ui.negativeKnob, layout::knobArea(layout::negativeKnobX)},
            {&ui.visualiser, layout::visualiserArea},
            {&ui.outputMeterDisplay, layout::meterArea},
            {&ui.loudnessLabel, layout::loudnessNumberArea},
            {&ui.loudnessUnitLabel, layout::loudnessUnitArea},
            {&ui.saturateSwitch, layout::saturateSwitchArea},
            {&ui.listenSwitch, layout::listenSwitchArea},
            {&ui.listeningIndicator, layout::visualiserArea},
        };
        const auto scale = (float) width / (float) layout::baseWidth;
        for (auto [child, bounds] : children)
        {
            EXPECT_EQ(child->getBounds(), bounds) << child->getName() << " at " << width;
            // Where the child appears in the editor: its base bounds, scaled.
            const auto onScreen = editor.getLocalArea(child, child->getLocalBounds());
            // getLocalArea() returns whole pixels while the scaled value may be fractional: at
            // width 275 the scale is 0.25 and a base x of 50 lands at 12.5. Hence the tolerance of
            // two pixels.
            EXPECT_NEAR(onScreen.getX(), bounds.getX() * scale, 2.0f);
            EXPECT_NEAR(onScreen.getWidth(), bounds.getWidth() * scale, 2.0f);
        }
        EXPECT_EQ(ui.loudnessUnitLabel.getText(), "LUFS");
        EXPECT_EQ(ui.loudnessLabel.findColour(juce::Label::textColourId), layout::accentColour);
    }
}

TEST_F(EditorFixture, FullSizePictureShowsTheArtworkKnobsAndReadOut)
{
    const auto shot = snapshotAtFullSize(*this);
    ASSERT_EQ(shot.getWidth(), layout::baseWidth);
    ASSERT_EQ(shot.getHeight(), layout::baseHeight);

    auto& ui = panel();
    ASSERT_TRUE(ui.background.isValid());
    // Away from every child the panel shows its background picture pixel for pixel.
    for (auto point : {juce::Point<int>(10, 10), juce::Point<int>(600, 40), juce::Point<int>(150, 520)})
        EXPECT_EQ(shot.getPixelAt(point.x, point.y), ui.background.getPixelAt(point.x, point.y));

    // Each knob draws its strip: the knob square differs from the bare well.
    for (auto* knob : {&ui.gainKnob, &ui.thresholdKnob, &ui.positiveKnob, &ui.negativeKnob})
        EXPECT_GT(differingPixels(shot, ui.background, knob->getBounds()), 1000) << knob->getName();
    EXPECT_GT(differingPixels(shot, ui.background, layout::listenSwitchArea), 100)
        << "the Listen switch, off";

    // The read-out starts with no value and draws in the accent colour.
    EXPECT_EQ(ui.loudnessLabel.getText(), "");
    // The label gets its text from the message loop, not on construction. With no audio processed
    // the reading is -300.00.
    pumpMessages(60);
    EXPECT_EQ(ui.loudnessLabel.getText(), "-300.00");
}

TEST_F(EditorFixture, PictureReactsToAudio)
{
    processor.uiWidth = layout::baseWidth;
    processor.uiHeight = layout::baseHeight;
    auto& editor = openEditor();
    const auto before = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);

    process(1.0f, 400); // about four seconds of a loud tone
    pumpMessages(150);
    const auto after = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);

    auto& ui = panel();
    EXPECT_GT(differingPixels(before, after, ui.visualiser.getBounds()), 2000) << "the clip picture scrolls";
    // In the display the scale's labels and tick marks lie left of x 48 and the bars start at x
    // 50, so trimming 48 columns leaves only the bars to be compared.
    EXPECT_GT(differingPixels(before, after, ui.outputMeterDisplay.getBounds().withTrimmedLeft(48)), 100)
        << "the meter bars rise";
    EXPECT_NE(ui.loudnessLabel.getText(), "-300.00");
    EXPECT_GT(ui.loudnessLabel.getText().getFloatValue(), -10.0f);

    // A click in the loudness box restarts the measurement (real clicks: EditorWindowTest).
    ui.mouseDown(mouseEventOn(ui, layout::loudnessBoxArea.getCentre().toFloat()));
    // No audio is processed after the click, so the restarted measurement has nothing to measure
    // and falls back to the text shown before any signal.
    pumpMessages(60);
    EXPECT_EQ(ui.loudnessLabel.getText(), "-300.00");
}

TEST_F(EditorFixture, ThresholdBandFollowsTheParameterAndStartsFromIt)
{
    auto& threshold = processor.state.getParameter(parameters::threshold.id);
    // setValue() takes the normalised 0..1 value, so the decibels go through normalise() first.
    threshold.setValue(threshold.normalise(-6.0f));
    pumpMessages();
    openEditor();
    const auto bandAtMinus6 = snapshot(panel().visualiser);

    threshold.setValue(threshold.normalise(-10.0f));
    pumpMessages();
    EXPECT_DOUBLE_EQ(panel().thresholdKnob.getValue(), -10.0);
    const auto bandAtMinus10 = snapshot(panel().visualiser);
    // The limit equals twenty full rows of the picture, so moving a thin line by 4 dB would not
    // pass; a whole band has to change.
    EXPECT_GT(differingPixels(bandAtMinus6, bandAtMinus10), layout::visualiserArea.getWidth() * 20);

    // Reopened, the band starts where the knob is.
    openEditor();
    const auto reopened = snapshot(panel().visualiser);
    EXPECT_EQ(differingPixels(reopened, bandAtMinus10), 0);
}

TEST_F(EditorFixture, KnobDragIsAHostEditWithOneGesture)
{
    openEditor();
    auto& knob = panel().gainKnob;
    HostParameterObserver host(processor.state.getParameter(parameters::gain.id));

    // The press at (45, 45) starts the gesture. The drags go up to y 20 and carry the press
    // position along, and the release ends the gesture, so several moves still count as one host
    // edit.
    knob.mouseDown(mouseEventOn(knob, {45.0f, 45.0f}, juce::ModifierKeys::leftButtonModifier));
    for (float y : {40.0f, 30.0f, 20.0f})
        knob.mouseDrag(mouseEventOn(knob, {45.0f, y}, juce::ModifierKeys::leftButtonModifier, 1, true,
                                    {{45.0f, 45.0f}}));
    knob.mouseUp(mouseEventOn(knob, {45.0f, 20.0f}, {}, 1, true, {{45.0f, 45.0f}}));

    EXPECT_EQ(host.gestureBegins, 1);
    EXPECT_EQ(host.gestureEnds, 1);
    EXPECT_GE(host.edits.size(), 1);
    EXPECT_GT(processor.state.getParameter(parameters::gain.id).getValue(), 0.5f);
    // Read without pumping messages after the drag, so the gain must already have been written
    // while the mouse events were handled. Above 1.0 means the upward drag amplifies.
    EXPECT_GT(processor.inputGain.load(), 1.0f) << "the DSP value follows at once";
}

TEST_F(EditorFixture, PauseSurvivesClosingAndReopening)
{
    openEditor();
    auto& visualiser = panel().visualiser;
    // A click toggles the flag in the processor. The visualiser of the next editor has to take its
    // state from there, since this one is destroyed with its panel.
    visualiser.mouseDown(mouseEventOn(visualiser, {100.0f, 100.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE(processor.visualiserRunning);

    openEditor();
    const auto paused = panel().visualiser.createComponentSnapshot({0, 0, 908, 254});
    EXPECT_EQ(paused.getPixelAt(25, 10), juce::Colours::lightgrey) << "the pause sign shows";
    panel().visualiser.mouseDown(mouseEventOn(panel().visualiser, {100.0f, 100.0f}));
    EXPECT_TRUE(processor.visualiserRunning);
}

TEST_F(EditorFixture, ClosingTheEditorUnbindsEveryControl)
{
    openEditor();
    for (auto* parameter : processor.state.getParameters())
    {
        // The saturate parameter is bound to a button, every other one to a slider.
        if (parameter->parameterID == parameters::saturate.id)
            EXPECT_EQ(parameter->button, &panel().saturateSwitch);
        else
            EXPECT_NE(parameter->slider, nullptr) << parameter->parameterID;
    }
    closeEditor();
    for (auto* parameter : processor.state.getParameters())
    {
        // Both pointers are checked for each parameter, whichever kind it was bound to, because
        // one left behind would point to a destroyed control.
        EXPECT_EQ(parameter->slider, nullptr) << parameter->parameterID;
        EXPECT_EQ(parameter->button, nullptr) << parameter->parameterID;
    }

    // Host changes after closing go nowhere near the destroyed knobs.
    processor.state.getParameter(parameters::threshold.id).setValue(0.2f);
    // Delivers whatever the change above posted while no control exists. There is no expectation
    // here: a stale binding would show as a crash or a sanitizer report.
    pumpMessages();
}

TEST_F(EditorFixture, SaturateSwitchShowsTheParameterAndHostChangesAtOnce)
{
    auto& saturate = processor.state.getParameter(parameters::saturate.id);
    openEditor();
    auto& ui = panel();
    EXPECT_TRUE(ui.saturateSwitch.getToggleState()) << "on by default";
    const auto on = snapshot(ui.saturateSwitch);
    // The switch draws its own frame, not the plate behind it.
    EXPECT_GT(differingPixels(on, ui.background.getClippedImage(layout::saturateSwitchArea)), 200);

    saturate.setValue(0.0f); // from the host
    pumpMessages();
    EXPECT_FALSE(ui.saturateSwitch.getToggleState());
    const auto off = snapshot(ui.saturateSwitch);
    EXPECT_GT(differingPixels(on, off), 100);

    // Reopened, it shows the value it had.
    openEditor();
    // The parameter is still 0 from the host change, so the new switch must match the off picture
    // exactly, without any further change to trigger it.
    EXPECT_EQ(differingPixels(snapshot(panel().saturateSwitch), off), 0);
}
