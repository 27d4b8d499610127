// The render tool never destroys a file: not its inputs, not a folder, not an earlier output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "RenderToolFixture.h"

using namespace render_tool_testing;

namespace
{
struct SafetyFixture : RenderToolFixture
{
    SafetyFixture() { writeAudioFile(file("real.wav"), sine(2, 4800, 48000.0, 440.0, -6.0), 48000.0); }

    juce::MemoryBlock contentOf(const juce::String& name) const
    {
        juce::MemoryBlock block;
        file(name).loadFileAsData(block);
        return block;
    }

    int temporaryFiles(const juce::File& where) const
    {
        int count = 0;
        for (const auto& name : listing(where))
            count += name.startsWith(".ostrel-render-") ? 1 : 0;
        return count;
    }

    bool hasTemporaryFiles(const juce::File& where) const { return temporaryFiles(where) > 0; }
};

void expectOneLineError(const ToolRun& run, const juce::String& message)
{
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.output.startsWith("ostrel-render: ")) << run.output;
    EXPECT_TRUE(run.output.contains(message)) << run.output;
    EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
}
} // namespace

TEST_F(SafetyFixture, AnOutputThatIsAnInputByAnyPathIsRefused)
{
    ASSERT_EQ(::symlink("real.wav", file("via-link.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::link(file("real.wav").getFullPathName().toRawUTF8(),
                     file("hard.wav").getFullPathName().toRawUTF8()),
              0);
    ASSERT_TRUE(file("sub").createDirectory());
    const auto original = contentOf("real.wav");

    const juce::StringArray cases[] = {
        {"via-link.wav", "-o", "real.wav"},    // the input is a link to the output
        {"real.wav", "-o", "via-link.wav"},    // the output is a link to the input
        {"hard.wav", "-o", "real.wav"},        // hard links: one file, two names
        {"real.wav", "-o", "sub/../real.wav"}, // another spelling of the same path
    };
    for (const auto& arguments : cases)
    {
        expectOneLineError(runTool(arguments, folder), "would overwrite the input");
        EXPECT_EQ(contentOf("real.wav"), original) << arguments.joinIntoString(" ");
    }
    EXPECT_FALSE(hasTemporaryFiles(folder));
}

TEST_F(SafetyFixture, AFolderIsWrittenIntoAndNothingButARegularFileIsReplaced)
{
    ASSERT_TRUE(file("empty").createDirectory());
    const auto intoFolder = runTool({"real.wav", "-o", "empty"}, folder);
    ASSERT_EQ(intoFolder.exitCode, 0) << intoFolder.output;
    EXPECT_TRUE(file("empty").isDirectory());
    EXPECT_TRUE(file("empty/real-zorozir.wav").existsAsFile());

    // A folder where the output file would go is left alone.
    ASSERT_TRUE(file("empty/real-zorozir.wav").deleteFile());
    ASSERT_TRUE(file("empty/real-zorozir.wav").createDirectory());
    expectOneLineError(runTool({"real.wav", "-o", "empty"}, folder), "is a folder");
    EXPECT_TRUE(file("empty/real-zorozir.wav").isDirectory());

    ASSERT_EQ(::mkfifo(file("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    expectOneLineError(runTool({"real.wav", "-o", "pipe.wav"}, folder), "is not a regular file");
    expectOneLineError(runTool({"pipe.wav"}, folder), "not a regular file");
    EXPECT_FALSE(hasTemporaryFiles(folder));
}

TEST_F(SafetyFixture, AnUnwritableDestinationIsFoundBeforeTheInputIsRead)
{
    // The input is not audio at all: the destination's problem is what gets reported.
    file("noise.wav").replaceWithText("not audio at all");
    expectOneLineError(runTool({"noise.wav", "-o", "missing/out.wav"}, folder), "no such folder");
    file("blocker").replaceWithText("a file, not a folder");
    expectOneLineError(runTool({"noise.wav", "-o", "blocker/out.wav"}, folder), "not a folder");
    expectOneLineError(runTool({"real.wav", "-o", "missing/"}, folder), "cannot write into");
}

TEST_F(SafetyFixture, AFailedRenderLeavesTheEarlierOutputAndNoPartialFile)
{
    file("out.wav").replaceWithText("an earlier output");
    // Half of the data cut off: the render fails.
    writeAudioFile(file("cut.wav"), sine(2, 48000, 48000.0, 440.0, -6.0), 48000.0);
    ASSERT_TRUE(file("cut.wav").getSize() > 100000);
    ASSERT_EQ(::truncate(file("cut.wav").getFullPathName().toRawUTF8(), file("cut.wav").getSize() / 2), 0);

    const auto run = runTool({"cut.wav", "-o", "out.wav"}, folder);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(file("out.wav").loadFileAsString(), "an earlier output");
    EXPECT_FALSE(hasTemporaryFiles(folder));
}

TEST_F(SafetyFixture, AnInterruptedRenderLeavesTheEarlierOutputAndNoPartialFile)
{
    writeAudioFile(file("long.wav"), sine(2, 48000 * 60, 48000.0, 100.0, -20.0), 48000.0, "wav16");

    // A plain render has its output's temporary file; a delivery's trials add the capture of
    // their output beside it.
    const struct
    {
        const char* options;
        int temporaryFilesOnceStarted;
    } renders[] = {{"", 1}, {" --target-lufs -14 --ceiling -1", 2}};
    for (const auto& render : renders)
    {
        file("out.wav").replaceWithText("an earlier output");
        file("pid").deleteFile();

        // The tool runs in the background; it is stopped once its temporary files exist.
        juce::ChildProcess shell;
        const auto command = "cd " + folder.getFullPathName().quoted('\'') + " || exit 1; " + toolCommand() +
                             " long.wav -o out.wav" + render.options +
                             " >/dev/null 2>&1 & echo $! > pid; wait $!; echo status $?";
        ASSERT_TRUE(shell.start(juce::StringArray{"/bin/sh", "-c", command}));

        auto pid = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while ((pid <= 0 || temporaryFiles(folder) < render.temporaryFilesOnceStarted) &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep(5);
            pid = file("pid").loadFileAsString().trim().getIntValue();
        }
        ASSERT_GE(temporaryFiles(folder), render.temporaryFilesOnceStarted)
            << "the render started" << render.options;
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);

        const auto status = shell.readAllProcessOutput();
        EXPECT_TRUE(status.contains("status " + juce::String(128 + SIGTERM)))
            << "ended by the signal: " << status << render.options;
        EXPECT_EQ(file("out.wav").loadFileAsString(), "an earlier output") << render.options;
        EXPECT_FALSE(hasTemporaryFiles(folder)) << render.options;
    }
}

TEST_F(SafetyFixture, ANewOutputReplacesTheOldOneWithTheUsualPermissions)
{
    file("out.wav").replaceWithText("an earlier output");
    ::chmod(file("out.wav").getFullPathName().toRawUTF8(), 0640);
    const auto run = runTool({"real.wav", "-o", "out.wav"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readAudioFile(file("out.wav")).getNumSamples(), 4800);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(file("out.wav").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_FALSE(hasTemporaryFiles(folder));
}
