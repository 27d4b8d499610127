// --plot: the picture of a render is made, has its size, and shows the audio where it is.
#include <gtest/gtest.h>

#include "RenderPicture.h"
#include "RenderToolFixture.h"

using namespace render_tool_testing;

namespace
{
bool isOutputEnvelope(juce::Colour pixel)
{
    return pixel.getGreen() > 150 && pixel.getGreen() > pixel.getRed() + 60 && pixel.getBlue() < 190;
}

bool isClippedBar(juce::Colour pixel)
{
    return pixel.getGreen() > 200 && pixel.getBlue() > 200 && pixel.getRed() < 150;
}

/** Rows of the panel, counted from its bottom, up to the highest pixel that passes the test. */
template <typename Test>
int heightIn(const juce::Image& picture, juce::Rectangle<int> panel, int x, Test&& test)
{
    for (int y = panel.getY(); y < panel.getBottom(); ++y)
        if (test(picture.getPixelAt(x, y)))
            return panel.getBottom() - y;
    return 0;
}
} // namespace

TEST_F(RenderToolFixture, ThePictureShowsTheEnvelopesWhereTheAudioIs)
{
    // Two seconds clipped hard, then two seconds far below the threshold.
    constexpr double rate = 48000.0;
    auto audio = sine(2, 4 * 48000, rate, 440.0, 3.0);
    const auto quiet = sine(2, 2 * 48000, rate, 440.0, -30.0);
    for (int channel = 0; channel < 2; ++channel)
        audio.copyFrom(channel, 2 * 48000, quiet, channel, 0, 2 * 48000);
    writeAudioFile(file("halves.wav"), audio, rate);

    const auto run = runTool({"halves.wav", "--plot", "halves.png", "--json", "r.json"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("  picture:        " + file("halves.png").getFullPathName() + "\n"))
        << run.output;
    EXPECT_EQ(juce::JSON::parse(file("r.json"))["files"][0]["pictureFile"].toString(),
              file("halves.png").getFullPathName());
    const auto picture = juce::ImageFileFormat::loadFrom(file("halves.png"));
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.getWidth(), 1600);
    EXPECT_EQ(picture.getHeight(), 900);

    const auto& peaks = render_picture::peakPanel;
    const auto& clipped = render_picture::clippedPanel;
    for (int column = 20; column < peaks.getWidth() / 2 - 20; column += 97)
    {
        const auto loud = heightIn(picture, peaks, peaks.getX() + column, isOutputEnvelope);
        const auto soft =
            heightIn(picture, peaks, peaks.getX() + peaks.getWidth() / 2 + column, isOutputEnvelope);
        EXPECT_GT(loud, peaks.getHeight() * 3 / 4)
            << "column " << column << ": the loud half reaches full scale";
        EXPECT_GT(soft, 0) << "column " << column << ": the quiet half is there";
        EXPECT_LT(soft, loud / 3) << "column " << column;

        // Clipping shows in the loud half's seconds only.
        EXPECT_GT(heightIn(picture, clipped, clipped.getX() + column, isClippedBar), clipped.getHeight() / 2);
        EXPECT_EQ(heightIn(picture, clipped, clipped.getX() + clipped.getWidth() / 2 + column, isClippedBar),
                  0);
    }
}

TEST_F(RenderToolFixture, ABatchDrawsOnePictureNamedAfterEachOutput)
{
    writeAudioFile(file("a.wav"), sine(2, 9600, 48000.0, 440.0, 0.0), 48000.0);
    writeAudioFile(file("b.flac"), sine(1, 9600, 44100.0, 440.0, -6.0), 44100.0, "flac");
    const auto run = runTool({"a.wav", "b.flac", "-o", "renders", "--plot", "pictures"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const auto* name : {"pictures/a-zorozir.png", "pictures/b-zorozir.png"})
    {
        const auto picture = juce::ImageFileFormat::loadFrom(file(name));
        EXPECT_EQ(picture.getWidth(), 1600) << name;
        EXPECT_EQ(picture.getHeight(), 900) << name;
    }

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"a.wav", "--plot", "a.jpg"}, "--plot draws a PNG picture: name it NAME.png, or name a folder"},
        {{"a.wav", "-o", "same.png", "--format", "wav", "--plot", "same.png"},
         "the picture and the output would be the same file"},
        {{"a.wav", "--plot"}, "--plot needs a value"},
    };
    for (const auto& c : cases)
    {
        const auto failed = runTool(c.arguments, folder);
        EXPECT_NE(failed.exitCode, 0) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(failed.output.contains(c.message)) << failed.output;
        EXPECT_FALSE(file("same.png").exists());
    }
}
