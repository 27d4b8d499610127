#include <gtest/gtest.h>

#include <memory>

#include <juce_graphics/juce_graphics.h>

#include "MainPanelLayout.h"
#include "PixelComparison.h"
#include "TemporaryHome.h"
#include "VirtualDisplay.h"

// The Standalone app as a user runs it: a real process with its own window on an X server,
// driven with xdotool's real pointer events and looked at in screenshots of the screen.

namespace
{
juce::String run(const juce::String& command)
{
    juce::ChildProcess process;
    if (!process.start(juce::StringArray{"/bin/sh", "-c", command}))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(20000);
    return output;
}

/** The app's editor sits in the window's lower right, inside a 1 px border; above it are the
    window's title bar and the app's notification bar. */
constexpr int border = 1;
constexpr int editorBaseWidth = 1100;
constexpr int editorBaseHeight = 576;

/** One run of the Standalone app on a display, with a home folder of its own in which ALSA's
    default device discards what it is given at about the pace of a real card, so that the app's
    audio runs on any machine. (ALSA's null device alone takes samples as fast as they come: the
    audio thread then spins a whole core, and on a busy machine the app's message thread starves.) */
class StandaloneApp
{
public:
    StandaloneApp(const juce::String& displayToUse, const juce::File& homeToUse)
        : display(displayToUse)
        , home(homeToUse)
    {
        // The file plugin blocks in its write to the pipe until the reader, which takes at most
        // 38400 bytes (0.1 s of 48 kHz stereo in 32-bit samples) every 0.1 s, has made room.
        home.getChildFile(".asoundrc").replaceWithText(R"(pcm.!default {
    type file
    slave.pcm "null"
    format "raw"
    file "|exec sh -c 'while [ \"$(head -c 38400 | wc -c)\" -gt 0 ]; do sleep 0.1; done'"
}
)");
        // Through a shell that reports how the app ended: JUCE's ChildProcess reads a crash as 0.
        started = app.start(juce::StringArray{"/usr/bin/env", "DISPLAY=" + display,
                                              "HOME=" + home.getFullPathName(), "/bin/sh", "-c",
                                              "\"$0\"; echo \"exit status $?\"", OSTREL_STANDALONE_PATH});
    }

    ~StandaloneApp()
    {
        if (app.isRunning())
            app.kill();
    }

    /** Waits until the window shows with the editor at least this wide; false after 20 s. */
    bool waitForWindow(int minimumEditorWidth)
    {
        for (int i = 0; i < 80; ++i)
        {
            if (!app.isRunning())
                return false;
            const auto ids = juce::StringArray::fromLines(
                x("xdotool search --onlyvisible --name '^Ostrel Zorozir$' 2>/dev/null").trim());
            if (ids.size() > 0 && ids[0].isNotEmpty())
            {
                window = ids[0];
                readGeometry();
                if (editorWidth() >= minimumEditorWidth)
                {
                    juce::Thread::sleep(1000); // the first frames
                    return true;
                }
            }
            juce::Thread::sleep(250);
        }
        return false;
    }

    void readGeometry()
    {
        juce::StringPairArray values;
        for (const auto& line :
             juce::StringArray::fromLines(x("xdotool getwindowgeometry --shell " + window)))
            values.set(line.upToFirstOccurrenceOf("=", false, false),
                       line.fromFirstOccurrenceOf("=", false, false));
        bounds = {values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
                  values["HEIGHT"].getIntValue()};
    }

    int editorWidth() const { return bounds.getWidth() - 2 * border; }

    /** A point of the editor's panel (base pixels) on the screen, at the editor's current scale. */
    juce::Point<int> onScreen(juce::Point<int> panelPoint) const
    {
        const auto scale = (float) editorWidth() / (float) editorBaseWidth;
        const auto editorTop = bounds.getBottom() - border - juce::roundToInt(editorBaseHeight * scale);
        return {bounds.getX() + border + juce::roundToInt(panelPoint.x * scale),
                editorTop + juce::roundToInt(panelPoint.y * scale)};
    }

    void moveTo(juce::Point<int> p) { x("xdotool mousemove " + juce::String(p.x) + " " + juce::String(p.y)); }

    void click(juce::Point<int> p)
    {
        moveTo(p);
        // The pointer rests before the click, as a user's does: a press sent the instant the
        // pointer lands is sometimes lost while the app is busy (seen under a sanitizer).
        juce::Thread::sleep(300);
        x("xdotool click 1");
        nudge();
        juce::Thread::sleep(500);
    }

    /** The pointer moved a pixel and back, as a resting hand moves it, which also wakes the
        app's event loop. JUCE's OpenGL renderer shares the app's X connection: an event that
        arrives while the renderer's thread waits for the server's reply is queued by that thread,
        and JUCE's event loop, woken only when the connection has bytes to read, finds it when the
        next event comes. On a busy machine a click could wait there for as long as the pointer
        stayed still (seen once in a few dozen runs under a sanitizer). */
    void nudge()
    {
        x("xdotool mousemove_relative 1 0");
        x("xdotool mousemove_relative -- -1 0");
    }

    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        moveTo(from);
        x("xdotool mousedown 1");
        for (int step = 1; step <= 5; ++step)
        {
            moveTo(from + (to - from) * step / 5);
            juce::Thread::sleep(100);
        }
        x("xdotool mouseup 1");
        juce::Thread::sleep(1000);
        readGeometry();
    }

    /** The button at the right end of the app's own title bar. */
    void clickClose()
    {
        moveTo({bounds.getRight() - 17, bounds.getY() + 14});
        x("xdotool click 1");
    }

    /** The window as it is on the screen. */
    juce::Image screenshot()
    {
        const auto shot = home.getChildFile("window.png");
        x("import -window root -crop " + juce::String(bounds.getWidth()) + "x" +
          juce::String(bounds.getHeight()) + "+" + juce::String(bounds.getX()) + "+" +
          juce::String(bounds.getY()) + " +repage " + shot.getFullPathName().quoted());
        return juce::ImageFileFormat::loadFrom(shot);
    }

    /** The exit status once the app has ended by itself (128 + the signal after a crash), -1 if
        it still runs after 10 s. */
    int waitForExit()
    {
        if (!app.waitForProcessToFinish(10000))
            return -1;
        const auto output = app.readAllProcessOutput();
        return output.contains("exit status ")
                   ? output.fromLastOccurrenceOf("exit status ", false, false).getIntValue()
                   : -1;
    }

    bool started = false;
    juce::Rectangle<int> bounds;

private:
    juce::String x(const juce::String& command) { return run("DISPLAY=" + display + " " + command); }

    const juce::String display;
    const juce::File home;
    juce::ChildProcess app;
    juce::String window;
};

/** Share of the window's lower half (where the panel is) that is dark, as the panel is. */
float darkShare(const juce::Image& image)
{
    int dark = 0, total = 0;
    for (int y = image.getHeight() / 2; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++total)
            dark += image.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
    return total > 0 ? (float) dark / (float) total : 0.0f;
}

const juce::Point<int> thresholdKnobCentre{417, 445};
} // namespace

/** The app at full size on a server of the test's own, with GLX: the real pointer the test moves
    must not wander into the windows of tests running beside it on the test command's server. */
struct StandaloneAtFullSize : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
        app = std::make_unique<StandaloneApp>(display.getName(), home.folder);
        ASSERT_TRUE(app->started);
        // The screen is 1280 x 1024: the whole editor fits within 90 % of it.
        ASSERT_TRUE(app->waitForWindow(editorBaseWidth))
            << "no window at full size; it is " << app->editorWidth();
    }

    testing_support::VirtualDisplay display{true};
    testing_support::TemporaryHome home;
    std::unique_ptr<StandaloneApp> app;
};

TEST_F(StandaloneAtFullSize, ShowsTheValueOfTheKnobUnderThePointer)
{
    app->moveTo({5, 5});
    juce::Thread::sleep(300);
    const auto before = app->screenshot();
    ASSERT_TRUE(before.isValid());
    EXPECT_GT(darkShare(before), 0.5f);

    const auto knob = app->onScreen(thresholdKnobCentre);
    app->moveTo(knob);

    // The bubble: a patch of new pixels beside the knob, with light text on it. Polled for up to
    // 10 s: under a sanitizer, beside other tests, the app may take a while to show it.
    const auto knobInWindow = knob - app->bounds.getPosition();
    int changed = 0, lightText = 0;
    juce::Rectangle<int> changedArea;
    for (int attempt = 0; attempt < 40 && (changed <= 500 || lightText <= 40); ++attempt)
    {
        app->nudge();
        juce::Thread::sleep(250);
        const auto hovering = app->screenshot();
        ASSERT_EQ(hovering.getBounds(), before.getBounds());
        changed = lightText = 0;
        changedArea = {};
        const juce::Image::BitmapData beforePixels(before, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData hoveringPixels(hovering, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < hovering.getHeight(); ++y)
            for (int x = 0; x < hovering.getWidth(); ++x)
            {
                const auto now = hoveringPixels.getPixelColour(x, y);
                if (now == beforePixels.getPixelColour(x, y))
                    continue;
                ++changed;
                lightText += now.getBrightness() > 0.8f ? 1 : 0;
                changedArea = changedArea.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                                    : changedArea.getUnion({x, y, 1, 1});
            }
    }
    EXPECT_GT(changed, 500) << "no bubble in the window's pixels";
    EXPECT_GT(lightText, 40) << "no text in the bubble";
    EXPECT_LT(changedArea.getCentre().getDistanceFrom(knobInWindow), 200) << changedArea.toString();
    EXPECT_LT(changedArea.getWidth(), 300) << changedArea.toString();
}

TEST(StandaloneWindow, RunsOnADisplayWithoutGlxThroughOpeningResizingAndClosing)
{
    testing_support::VirtualDisplay display(false);
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    ASSERT_FALSE(run("DISPLAY=" + display.getName() + " xdpyinfo").contains("GLX"));

    testing_support::TemporaryHome home;
    StandaloneApp app(display.getName(), home.folder);
    ASSERT_TRUE(app.started);
    ASSERT_TRUE(app.waitForWindow(editorBaseWidth)) << "the app did not show its window (crashed?)";
    EXPECT_GT(darkShare(app.screenshot()), 0.5f) << "the editor draws without OpenGL";

    // Smaller by the resize corner, a quarter of the base size.
    const auto corner = app.bounds.getBottomRight() - juce::Point<int>(border + 6, border + 6);
    app.drag(corner, corner - juce::Point<int>(editorBaseWidth / 4, editorBaseHeight / 4));
    EXPECT_EQ(app.editorWidth(), editorBaseWidth * 3 / 4);
    EXPECT_GT(darkShare(app.screenshot()), 0.5f);

    app.clickClose();
    EXPECT_EQ(app.waitForExit(), 0) << "the app ends normally when its window is closed";
}

TEST_F(StandaloneAtFullSize, TheListenSwitchPutsItsWarningOverTheClipPicture)
{
    const auto& area = main_panel_layout::visualiserArea;
    // In the screenshot, which is of the window.
    const auto picture =
        juce::Rectangle<int>(app->onScreen(area.getTopLeft()), app->onScreen(area.getBottomRight())) -
        app->bounds.getPosition();
    const auto warningPixels = [&]
    {
        return testing_support::countPixels(
            app->screenshot(), picture,
            [](juce::Colour c) { return testing_support::showsColour(c, main_panel_layout::listenColour); });
    };
    const auto listenSwitch = app->onScreen(main_panel_layout::listenSwitchArea.getCentre());

    // Polled for up to 10 s: under a sanitizer, beside other tests, the app may take a while to
    // paint what a click changed.
    const auto warningPixelsOnceSettled = [&](auto settled)
    {
        auto count = warningPixels();
        for (int attempt = 0; attempt < 40 && !settled(count); ++attempt)
        {
            app->nudge();
            juce::Thread::sleep(250);
            count = warningPixels();
        }
        return count;
    };

    EXPECT_EQ(warningPixels(), 0);
    app->click(listenSwitch);
    EXPECT_GT(warningPixelsOnceSettled([](int count) { return count > 2000; }), 2000)
        << "the frame and the caption";
    app->click(listenSwitch);
    EXPECT_EQ(warningPixelsOnceSettled([](int count) { return count == 0; }), 0);
}
