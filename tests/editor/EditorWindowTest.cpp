#include "EditorFixture.h"
#include "MainPanelLayout.h"
#include "PixelComparison.h"
#include "PopupDisplayComponent.h"
#include "ZorozirParameters.h"

namespace layout = main_panel_layout;
namespace parameters = zorozir_parameters;

using testing_support::HostParameterObserver;
using testing_support::pumpMessages;

// The editor in a real window on the X server the test command starts, driven by mouse events
// posted through the window's peer: they go through JUCE's hit-testing as a user's clicks do.

namespace
{
bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** The user's mouse on one window: moves, clicks and drags in the window's own pixels. */
class WindowMouse
{
public:
    explicit WindowMouse(juce::Component& windowToUse)
        : window(windowToUse)
    {
    }

    void moveTo(juce::Point<float> position) { post(position, {}); }

    void click(juce::Point<float> position,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        // Apart in time, so that no two clicks make a double-click.
        clock += 1000;
        moveTo(position);
        post(position, button);
        post(position, {});
    }

    void drag(juce::Point<float> from, juce::Point<float> to)
    {
        clock += 1000;
        moveTo(from);
        post(from, juce::ModifierKeys::leftButtonModifier);
        for (int step = 1; step <= 8; ++step)
            post(from + (to - from) * ((float) step / 8.0f), juce::ModifierKeys::leftButtonModifier);
        post(to, {});
    }

private:
    void post(juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        clock += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                               juce::MouseInputSource::defaultPressure, 0.0f, clock);
    }

    juce::Component& window;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

/** The editor of the fixture's processor shown in a window of its own at the given width. */
struct EditorWindow : EditorFixture
{
    OstrelZorozirAudioProcessorEditor& showEditor(int width)
    {
        processor.uiWidth = width;
        processor.uiHeight = width * layout::baseHeight / layout::baseWidth;
        auto& shown = openEditor();
        show(shown);
        return shown;
    }

    static void show(juce::Component& window)
    {
        window.setVisible(true);
        // Without a frame, as in a host's window: a constrainer keeps a framed window's aspect
        // ratio with its title bar included.
        window.addToDesktop(0);
        pumpMessages(200);
    }

    /** A point of the panel (base pixels) in the window's pixels. */
    juce::Point<float> inWindow(juce::Point<int> panelPoint)
    {
        return editor->getLocalPoint(&panel(), panelPoint).toFloat();
    }

    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no display (run under xvfb-run)";
        // The server's own pointer out of the windows' way: a window growing under it gets a move
        // of that pointer, with no button down, which would end a drag the test is making.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        juce::Desktop::setMousePosition(screen.getBottomRight() - juce::Point<int>(1, 1));
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        closeEditor();
    }
};

float integratedLoudness(OstrelZorozirAudioProcessor& processor)
{
    return processor.loudnessMeter.getIntegratedLoudness();
}
} // namespace

TEST_F(EditorWindow, AClickAnywhereInTheLoudnessBoxRestartsTheMeasurement)
{
    const auto box = layout::loudnessBoxArea;
    const std::pair<const char*, juce::Point<int>> places[] = {
        {"title", {box.getCentreX(), box.getY() + 12}},
        {"number", layout::loudnessNumberArea.getCentre().translated(0, -8)},
        {"unit", layout::loudnessUnitArea.getCentre()},
        {"printed hint", {box.getCentreX(), box.getBottom() - 14}},
        {"corner", box.getTopLeft().translated(2, 2)},
    };

    for (int width : {550, layout::baseWidth})
    {
        showEditor(width);
        WindowMouse mouse(*editor);
        for (auto [what, place] : places)
        {
            process(0.5f, 50); // half a second: a gating block or more
            ASSERT_GT(integratedLoudness(processor), -100.0f);
            mouse.click(inWindow(place));
            EXPECT_EQ(integratedLoudness(processor), -300.0f) << what << " at width " << width;
        }

        // Outside the box: the plate next to it, the meter above it.
        process(0.5f, 50);
        for (auto outside : {box.getTopLeft().translated(-6, 60), box.getTopLeft().translated(40, -8)})
            mouse.click(inWindow(outside));
        EXPECT_GT(integratedLoudness(processor), -100.0f);
        editor->removeFromDesktop();
    }
}

TEST_F(EditorWindow, SaturateSwitchTogglesWithAClickAndTheHostHearsIt)
{
    auto& saturate = processor.state.getParameter(parameters::saturate.id);
    HostParameterObserver host(saturate);
    showEditor(825);
    WindowMouse mouse(*editor);
    const auto switchCentre = inWindow(layout::saturateSwitchArea.getCentre());

    mouse.click(switchCentre);
    EXPECT_EQ(saturate.getValue(), 0.0f);
    ASSERT_FALSE(host.edits.isEmpty());
    EXPECT_EQ(host.edits.getLast(), 0.0f);

    mouse.click(switchCentre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(saturate.getValue(), 0.0f) << "a right-click is the parameter's, not the switch's";

    mouse.click(switchCentre);
    EXPECT_EQ(saturate.getValue(), 1.0f);
    EXPECT_TRUE(panel().saturateSwitch.getToggleState());
}

namespace
{
/** The warning's caption as the user sees it: the Listen-coloured ink inside the clip picture
    (away from its frame), in the window's pixels. */
juce::Rectangle<int> captionInk(juce::Component& window, juce::Rectangle<int> pictureInWindow)
{
    const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    const auto inside = pictureInWindow.reduced(pictureInWindow.getHeight() / 8);
    juce::Image ink(juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (testing_support::showsColour(shot.getPixelAt(x, y), layout::listenColour))
                ink.setPixelAt(x, y, juce::Colours::white);
    return testing_support::inkBounds(ink);
}
} // namespace

TEST_F(EditorWindow, TheListenSwitchPlaysTheDifferenceAndThePictureSaysSoAtEverySize)
{
    for (int width : {275, 550, layout::baseWidth})
    {
        SCOPED_TRACE("width " + juce::String(width));
        showEditor(width);
        WindowMouse mouse(*editor);
        auto& ui = panel();
        const auto switchCentre = inWindow(layout::listenSwitchArea.getCentre());
        const auto picture = editor->getLocalArea(&ui, layout::visualiserArea);
        ASSERT_FALSE(processor.listening.load()) << "off in a new editor";
        EXPECT_TRUE(captionInk(*editor, picture).isEmpty());

        mouse.click(switchCentre);
        EXPECT_TRUE(processor.listening.load());
        EXPECT_TRUE(ui.listenSwitch.getToggleState());
        EXPECT_TRUE(ui.listeningIndicator.isShowing());
        // The caption is as tall on screen as a menu's text, whatever the editor's size.
        const auto caption = captionInk(*editor, picture);
        EXPECT_GE(caption.getHeight(), 7);
        EXPECT_GE(caption.getWidth(), picture.getWidth() / 4);
        EXPECT_NEAR(caption.getCentreX(), picture.getCentreX(), 2 + width / 200);

        // The picture still takes its clicks through the warning: a click pauses it.
        mouse.click(inWindow(layout::visualiserArea.getCentre()));
        EXPECT_FALSE(processor.visualiserRunning);
        mouse.click(inWindow(layout::visualiserArea.getCentre()));
        EXPECT_TRUE(processor.visualiserRunning);

        mouse.click(switchCentre, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE(processor.listening.load()) << "a right-click changes nothing";

        mouse.click(switchCentre);
        EXPECT_FALSE(processor.listening.load());
        EXPECT_FALSE(ui.listenSwitch.getToggleState());
        EXPECT_FALSE(ui.listeningIndicator.isVisible());
        EXPECT_TRUE(captionInk(*editor, picture).isEmpty());
        editor->removeFromDesktop();
    }
}

TEST_F(EditorWindow, ListeningIsNoSettingAndEndsWithTheEditor)
{
    showEditor(825);
    juce::MemoryBlock stateBefore, stateWhileListening;
    processor.getStateInformation(stateBefore);
    WindowMouse(*editor).click(inWindow(layout::listenSwitchArea.getCentre()));
    ASSERT_TRUE(processor.listening.load());
    EXPECT_EQ(processor.getParameters().size(), 5) << "the host sees no new parameter";
    processor.getStateInformation(stateWhileListening);
    EXPECT_EQ(stateWhileListening, stateBefore) << "the state document does not know of it";

    editor->removeFromDesktop();
    closeEditor();
    EXPECT_FALSE(processor.listening.load());

    showEditor(825);
    EXPECT_FALSE(panel().listenSwitch.getToggleState());
    EXPECT_FALSE(panel().listeningIndicator.isVisible());
}

TEST_F(EditorWindow, ADraggedSizeIsKeptForTheNextInstance)
{
    auto& shown = showEditor(550);
    WindowMouse mouse(shown);
    const auto corner = shown.getLocalBounds().getBottomRight().toFloat() - juce::Point<float>(6.0f, 6.0f);
    mouse.drag(corner, corner + juce::Point<float>(275.0f, 144.0f));
    EXPECT_EQ(shown.getWidth(), 825);
    EXPECT_EQ(shown.getHeight(), 432);
    shown.removeFromDesktop();
    closeEditor();
    EXPECT_TRUE(sizeFile().loadFileAsString().contains("<GUISize scale=\"0.75\"/>"));

    OstrelZorozirAudioProcessor nextInstance;
    useTemporaryFolders(nextInstance);
    OstrelZorozirAudioProcessorEditor nextEditor(nextInstance);
    EXPECT_EQ(nextEditor.getWidth(), 825);
    EXPECT_EQ(nextEditor.getHeight(), 432);
    nextInstance.editorBeingDeleted(&nextEditor);
}

TEST_F(EditorWindow, TheBubbleShowsWhileThePointerRestsOnAKnob)
{
    showEditor(layout::baseWidth);
    WindowMouse mouse(*editor);
    auto& threshold = processor.state.getParameter(parameters::threshold.id);

    mouse.moveTo(inWindow(layout::knobArea(layout::thresholdKnobX).getCentre()));
    ASSERT_NE(threshold.popupDisplay, nullptr);
    EXPECT_TRUE(threshold.popupDisplay->isShowing());
    EXPECT_EQ(threshold.popupDisplay->getParentComponent(), editor.get());

    mouse.moveTo(inWindow({150, 520}));
    EXPECT_EQ(threshold.popupDisplay, nullptr);
}

namespace
{
/** Counts the paints of the component it wraps. */
template <typename Display>
struct PaintCounting : Display
{
    void paint(juce::Graphics& g) override
    {
        ++paints;
        Display::paint(g);
    }
    int paints = 0;
};
} // namespace

TEST_F(EditorWindow, ThePictureAndTheMeterRepaintOnlyWhenWhatTheyShowChanges)
{
#if JUCE_WINDOWS
    // JUCE sends a Windows window's repaints on the display's vertical blank, which Wine does not
    // give: under Wine no component repaints of its own, so there is nothing to count.
    if (juce::WindowsRegistry::keyExists("HKEY_CURRENT_USER\\Software\\Wine"))
        GTEST_SKIP() << "no vertical blank under Wine";
#endif
    PaintCounting<AudioVisualComponent2> picture;
    picture.setLevelRange(layout::levelScale());
    picture.setBufferSize(layout::clipPictureBins);
    picture.setInputSamplesPerBlock(layout::samplesPerClipPictureBin);
    picture.setBounds(layout::visualiserArea.withPosition(100, 100));
    show(picture);

    struct Step
    {
        const char* what;
        int samples;
        float envelope;
        bool repaints;
    };
    const auto bin = layout::samplesPerClipPictureBin;
    const Step steps[] = {
        {"nothing new", 0, 0.0f, false},
        {"silent bins on a silent history", 3 * bin, 0.0f, false},
        {"loud bins", 3 * bin + bin / 2, 0.8f, true},
        {"more of a bin still filling", bin / 4, 0.8f, false},
    };
    // The windows are real: the X server may ask for a paint of its own when another test's window
    // leaves this one's area. Repaints of the component's own would come once a frame.
    constexpr int serverPaints = 2;
    for (const auto& step : steps)
    {
        picture.paints = 0;
        std::vector<float> block((size_t) step.samples, step.envelope);
        const float* channels[] = {block.data()};
        picture.pushBuffer(channels, 1, step.samples);
        pumpMessages(300); // about ten of the picture's frames
        if (step.repaints)
            EXPECT_GT(picture.paints, 0) << step.what;
        else
            EXPECT_LE(picture.paints, serverPaints) << step.what;
    }
    picture.removeFromDesktop();

    LevelMeter meter("output");
    PaintCounting<AccurateLevelMeterComponent> meterDisplay;
    meterDisplay.setLevelMeter(&meter);
    meterDisplay.setLevelRange(layout::levelScale());
    meterDisplay.setBounds(layout::meterArea.withPosition(100, 100));
    show(meterDisplay);
    auto feed = [&meter](float level)
    {
        juce::AudioBuffer<float> block(2, meter.windowLength);
        for (int i = 0; i < 20; ++i)
        {
            block.clear();
            block.setSample(0, 10, level);
            block.setSample(1, 10, level);
            meter.pushSamples(block);
            pumpMessages(20);
        }
    };

    meterDisplay.paints = 0;
    feed(0.0f);
    EXPECT_LE(meterDisplay.paints, serverPaints) << "silence on an empty meter changes nothing";
    feed(0.5f);
    EXPECT_GT(meterDisplay.paints, 0);
    meterDisplay.removeFromDesktop();
}
