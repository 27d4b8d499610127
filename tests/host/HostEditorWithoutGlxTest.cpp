#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "BlockRunner.h"
#include "HostedPlugin.h"
#include "TemporaryHome.h"
#include "VirtualDisplay.h"
#include "Watchdog.h"

// A host opens the plug-in's editor on an X server without GLX (as on many remote desktops and
// VNC servers), resizes it with the pointer and closes it, while audio runs. JUCE connects to
// the display named by DISPLAY once per process, so the host runs in a process of its own: this
// program again, with the child test below selected and that server as its display. A crash on
// the way (JUCE's GL context once crashed there) ends the child without its report.

namespace
{
using namespace std::chrono_literals;

constexpr const char* childSwitch = "OSTREL_HOSTED_EDITOR_CHILD";

/** The host's window: holds the plug-in's editor at the screen's top-left corner and follows its
    size, as a host's plug-in window does; closing it deletes the editor first. */
struct HostWindow : juce::Component
{
    explicit HostWindow(juce::AudioProcessorEditor* editorToHold)
        : editor(editorToHold)
    {
        addAndMakeVisible(*editor);
        setBounds(editor->getBounds().withPosition(0, 0));
        addToDesktop(0);
        setVisible(true);
    }

    ~HostWindow() override
    {
        editor.reset();
        removeFromDesktop();
    }

    void childBoundsChanged(juce::Component*) override { setSize(editor->getWidth(), editor->getHeight()); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Runs an xdotool command while this thread goes on handling the windows' events, as a host's
    message thread does. */
void xdotool(const juce::String& arguments)
{
    juce::ChildProcess process;
    if (process.start("xdotool " + arguments, 0))
        host_support::pumpMessagesUntil([&] { return !process.isRunning(); }, 10000);
    host_support::pumpMessagesUntil([] { return false; }, 50);
}

/** Drags with the real pointer from one point of the screen to another. */
void dragOnScreen(juce::Point<int> from, juce::Point<int> to)
{
    xdotool("mousemove " + juce::String(from.x) + " " + juce::String(from.y));
    xdotool("mousedown 1");
    for (int step = 1; step <= 6; ++step)
    {
        const auto p = from + (to - from) * step / 6;
        xdotool("mousemove " + juce::String(p.x) + " " + juce::String(p.y));
    }
    xdotool("mouseup 1");
}

using Loader = std::unique_ptr<juce::AudioPluginInstance> (*)(double, int);
} // namespace

TEST(HostedEditorWithoutGlx, OpensResizesAndClosesWhileAudioRuns)
{
    testing_support::VirtualDisplay display(false);
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    testing_support::TemporaryHome home;

    juce::ChildProcess host;
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE(host.start(juce::StringArray{"/usr/bin/env", "DISPLAY=" + display.getName(),
                                             juce::String(childSwitch) + "=1", self,
                                             "--gtest_filter=HostedEditorWithoutGlxChild.*"}));
    const auto report = host.readAllProcessOutput();
    host.waitForProcessToFinish(10000);
    EXPECT_TRUE(report.contains("[  PASSED  ]") && !report.contains("[  FAILED  ]")) << report;
}

TEST(HostedEditorWithoutGlxChild, OpenResizeAndCloseInEveryFormat)
{
    if (std::getenv(childSwitch) == nullptr)
        GTEST_SKIP()
            << "run by HostedEditorWithoutGlx.OpensResizesAndClosesWhileAudioRuns in a process of its own";

    const host_support::Watchdog watchdog("the hosted editor on a display without GLX", 60s);
    const std::pair<const char*, Loader> formats[] = {{"VST3", &host_support::loadVst3},
                                                      {"LV2", &host_support::loadLv2}};
    for (auto [format, load] : formats)
    {
        auto plugin = load(48000.0, 512);
        if (plugin == nullptr)
        {
            ASSERT_STRNE(format, "VST3") << "the VST3 bundle did not load";
            continue; // sanitizer builds make no LV2 bundle
        }
        plugin->prepareToPlay(48000.0, 512);
        // Blocks at about the pace of real time.
        host_support::BlockRunner audio(*plugin, 512, [](int) { std::this_thread::sleep_for(10ms); });

        for (int opening = 0; opening < 2; ++opening)
        {
            auto* created = plugin->createEditorIfNeeded();
            ASSERT_NE(created, nullptr) << format;
            HostWindow window(created);
            auto& editor = *window.editor;
            host_support::pumpMessagesUntil([] { return false; }, 700);
            const auto before = editor.getBounds();
            ASSERT_GT(before.getWidth(), 200) << format;

            // The resize corner is the editor's bottom-right 20 x 20 pixels; the drag follows the
            // editor's aspect ratio, smaller the first time, larger the second.
            const auto corner = before.getBottomRight() - juce::Point<int>(6, 6);
            dragOnScreen(corner,
                         corner + (opening == 0 ? juce::Point<int>(-200, -105) : juce::Point<int>(100, 52)));
            host_support::pumpMessagesUntil([&] { return editor.getWidth() != before.getWidth(); }, 3000);
            EXPECT_NE(editor.getWidth(), before.getWidth()) << format << ": the editor was not resized";
            EXPECT_NEAR((double) editor.getWidth() / editor.getHeight(), 1100.0 / 576.0, 0.02) << format;
            host_support::pumpMessagesUntil([] { return false; }, 300);
        }
        audio.stop();
        EXPECT_GT(audio.blocks(), 100) << format;
        EXPECT_EQ(audio.brokenBlocks(), 0) << format << ": " << audio.firstFault();
        plugin->releaseResources();
    }
}
