#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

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
} // namespace

TEST(StandaloneWindow, ShowsTheEditorInARealWindow)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display (run under xvfb-run)";

    const auto home =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ostrel-standalone-home");
    home.createDirectory();
    juce::ChildProcess app;
    ASSERT_TRUE(app.start(
        juce::StringArray{"/usr/bin/env", "HOME=" + home.getFullPathName(), OSTREL_STANDALONE_PATH}));

    juce::String windowLine;
    for (int i = 0; i < 60 && windowLine.isEmpty(); ++i)
    {
        juce::Thread::sleep(250);
        const auto tree = juce::StringArray::fromLines(run("xwininfo -root -tree"));
        for (const auto& line : tree)
            if (line.contains("\"Ostrel Zorozir\"") && line.contains("x"))
                windowLine = line.trim();
    }
    ASSERT_TRUE(windowLine.isNotEmpty()) << "no window appeared";
    juce::Thread::sleep(1500);

    // The window holds the editor at its default half size (plus the app's title bar and notice).
    const auto geometry =
        windowLine.fromLastOccurrenceOf(")", false, false).trim().upToFirstOccurrenceOf("+", false, false);
    EXPECT_GE(geometry.getIntValue(), 550) << windowLine;

    const auto windowId = windowLine.upToFirstOccurrenceOf(" ", false, false);
    const auto shot =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("ostrel-standalone.png");
    run("import -window " + windowId + " " + shot.getFullPathName().quoted());
    app.kill();

    auto image = juce::ImageFileFormat::loadFrom(shot);
    ASSERT_TRUE(image.isValid());
    // The editor's dark panel fills most of the window.
    int dark = 0, total = 0;
    for (int y = image.getHeight() / 2; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++total)
            dark += image.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT(dark, total / 2);
    home.deleteRecursively();
    shot.deleteFile();
}
