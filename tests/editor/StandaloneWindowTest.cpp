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

    // The window first appears small and takes the editor's size once the app has laid it out.
    auto widthOf = [](const juce::String& line)
    {
        return line.fromLastOccurrenceOf(")", false, false)
            .trim()
            .upToFirstOccurrenceOf("x", false, false)
            .getIntValue();
    };
    juce::String windowLine;
    for (int i = 0; i < 80 && widthOf(windowLine) < 550; ++i)
    {
        juce::Thread::sleep(250);
        for (const auto& line : juce::StringArray::fromLines(run("xwininfo -root -tree")))
            if (line.contains("\"Ostrel Zorozir\""))
                windowLine = line.trim();
    }
    ASSERT_TRUE(windowLine.isNotEmpty()) << "no window appeared";
    juce::Thread::sleep(1500);
    EXPECT_GE(widthOf(windowLine), 550) << windowLine << ": the editor opens at half its size";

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
