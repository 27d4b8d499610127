// Input that holds less than it declares, or does not decode cleanly, is reported, not rendered
// as if it were whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include "RenderToolFixture.h"
#include "SndfileTestFiles.h"

using namespace render_tool_testing;

namespace
{
constexpr int declaredFrames = 24000;

void cutToHalf(const juce::File& file)
{
    ASSERT_EQ(::truncate(file.getFullPathName().toRawUTF8(), file.getSize() / 2), 0);
}

void spoilMiddle(const juce::File& file)
{
    juce::MemoryBlock data;
    ASSERT_TRUE(file.loadFileAsData(data));
    for (size_t i = data.getSize() / 2; i < data.getSize() / 2 + 64; ++i)
        data[i] = (char) (data[i] ^ 0x5a);
    ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
}

/** The number after "holds " in a message, or -1. */
juce::int64 framesHeld(const juce::String& message)
{
    const auto at = message.indexOf("holds ");
    return at < 0 ? -1 : message.substring(at + 6).getLargeIntValue();
}
} // namespace

TEST_F(RenderToolFixture, InputCutShortIsReportedAndRenderedOnlyWhenAllowed)
{
    for (const juce::String kind : {"wav", "aiff", "flac", "w64"})
    {
        const auto name = "cut." + kind;
        const auto audio = sine(2, declaredFrames, 48000.0, 440.0, -6.0);
        if (kind == "w64")
            ASSERT_TRUE(
                sndfile_testing::writeFile(file(name), audio, 48000, SF_FORMAT_W64 | SF_FORMAT_PCM_24));
        else
            writeAudioFile(file(name), audio, 48000.0, kind);
        cutToHalf(file(name));

        const auto refused = runTool({name, "-o", "out.wav"}, folder);
        EXPECT_EQ(refused.exitCode, 1) << kind << ": " << refused.output;
        EXPECT_TRUE(
            refused.output.contains("of the " + juce::String(declaredFrames) + " frames its header declares"))
            << refused.output;
        EXPECT_TRUE(refused.output.contains("--allow-truncated")) << refused.output;
        EXPECT_FALSE(file("out.wav").exists()) << kind;

        // Uncompressed files hold every whole frame up to the cut; FLAC loses the frame it cuts.
        const auto held = framesHeld(refused.output);
        EXPECT_GT(held, kind == "flac" ? declaredFrames / 4 : declaredFrames / 2 - 1000) << kind;
        EXPECT_LT(held, declaredFrames / 2 + 1000) << kind;

        const auto allowed = runTool({name, "-o", "out.wav", "--allow-truncated"}, folder);
        EXPECT_EQ(allowed.exitCode, 0) << kind << ": " << allowed.output;
        EXPECT_TRUE(allowed.output.contains("warning: " + name + ": holds " + juce::String(held)))
            << allowed.output;
        EXPECT_EQ(readAudioFile(file("out.wav")).getNumSamples(), held)
            << kind << ": the frames there, no more";
        file("out.wav").deleteFile();
    }
}

TEST_F(RenderToolFixture, FlacDecodingErrorsAreReported)
{
    writeAudioFile(file("spoilt.flac"), sine(2, declaredFrames, 48000.0, 440.0, -6.0), 48000.0, "flac");
    spoilMiddle(file("spoilt.flac"));

    const auto refused = runTool({"spoilt.flac", "-o", "out.wav"}, folder);
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_TRUE(refused.output.contains("decoding error")) << refused.output;
    EXPECT_FALSE(file("out.wav").exists());

    const auto allowed = runTool({"spoilt.flac", "-o", "out.wav", "--allow-truncated"}, folder);
    EXPECT_EQ(allowed.exitCode, 0) << allowed.output;
    EXPECT_TRUE(allowed.output.contains("warning: spoilt.flac: ")) << allowed.output;
    EXPECT_TRUE(file("out.wav").existsAsFile());
}

namespace
{
/** Damaged files that once crashed, hung or exhausted the tool, and every fault the input fuzzer
    finds: each one stays here. */
juce::Array<juce::File> damagedFixtures()
{
    return juce::File(OSTREL_DAMAGED_AUDIO_DIR).findChildFiles(juce::File::findFiles, false);
}
} // namespace

TEST_F(RenderToolFixture, DamagedFilesFailWithOneLineEach)
{
    const auto fixtures = damagedFixtures();
    ASSERT_FALSE(fixtures.isEmpty());
    for (const auto& fixture : fixtures)
    {
        // The shell's timeout ends a hang; its status 124 fails the test.
        const auto run = runTool({fixture.getFullPathName(), "-o", "out.wav"}, folder, "timeout 60 ");
        EXPECT_EQ(run.exitCode, 1) << fixture.getFileName() << ": " << run.output;
        EXPECT_TRUE(run.output.startsWith("ostrel-render: ")) << run.output;
        EXPECT_TRUE(run.output.contains(fixture.getFileName() + ": ")) << "names the file: " << run.output;
        EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
        EXPECT_FALSE(file("out.wav").exists()) << fixture.getFileName();
        EXPECT_EQ(listing(folder).size(), 0)
            << "no temporary file left: " << listing(folder).joinIntoString(" ");
    }
}

TEST_F(RenderToolFixture, DamagedFilesInABatchFailAloneAndTheRestRender)
{
    file("in").createDirectory();
    for (const auto& fixture : damagedFixtures())
        ASSERT_TRUE(fixture.copyFileTo(file("in/" + fixture.getFileName())));
    writeAudioFile(file("in/good-one.wav"), sine(2, 4800, 48000.0, 440.0, -6.0), 48000.0);
    writeAudioFile(file("in/good-two.flac"), sine(1, 4800, 44100.0, 330.0, -6.0), 44100.0, "flac");
    const auto inputs = damagedFixtures().size() + 2;

    const auto run = runTool({"in", "-o", "out", "--json", "report.json"}, folder, "timeout 120 ");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.output.contains(juce::String(inputs) + " files: 2 rendered, " + juce::String(inputs - 2) +
                                    " failed"))
        << run.output;
    EXPECT_TRUE(file("out/good-one-zorozir.wav").existsAsFile());
    EXPECT_TRUE(file("out/good-two-zorozir.wav").existsAsFile());
    EXPECT_EQ(listing(file("out")).size(), 2) << listing(file("out")).joinIntoString(" ");

    const auto json = juce::JSON::parse(file("report.json"));
    ASSERT_NE(json["files"].getArray(), nullptr);
    EXPECT_EQ(json["files"].getArray()->size(), inputs);
    EXPECT_EQ((int) json["summary"]["failed"], inputs - 2);
}

TEST_F(RenderToolFixture, WhatTheDecodersPrintStaysOffTheTerminalUnlessAskedFor)
{
    // An MP3 with a stretch cut out of its frames: the MP3 decoder notes the bad header and its
    // resync on standard error by itself.
    ASSERT_TRUE(sndfile_testing::writeFile(file("whole.mp3"), sine(2, 48000, 48000, 440.0, -12.0), 48000,
                                           SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file("whole.mp3").loadFileAsData(bytes));
    ASSERT_GT(bytes.getSize(), 4000u);
    bytes.removeSection(2000, 417);
    ASSERT_TRUE(file("cut.mp3").replaceWithData(bytes.getData(), bytes.getSize()));

    const auto quiet = runTool({"cut.mp3", "-o", "out.wav", "--allow-truncated"}, folder);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    for (const auto& line : juce::StringArray::fromLines(quiet.output.trim()))
    {
        if (!line.startsWith("Ostrel Zorozir render") && !line.startsWith("  "))
        {
            EXPECT_TRUE(line.startsWith("ostrel-render: ")) << "a line the tool did not write: " << line;
        }
    }

    const auto verbose = runTool({"cut.mp3", "-o", "out.wav", "--allow-truncated", "--verbose"}, folder);
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_TRUE(verbose.output.containsIgnoreCase("resync")) << verbose.output;
}
