// The Windows tool's own cases: ostrel-render.exe under Wine, named by OSTREL_RENDER_COMMAND, when
// OSTREL_RENDER_WINE names the Wine that runs it (the Windows build's CTest sets both). Wine maps
// the build machine's root to drive Z:, so a file of the test's folder is Z:\tmp\... to the tool.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "RenderToolFixture.h"

using namespace render_tool_testing;

namespace
{
struct WindowsToolFixture : RenderToolFixture
{
    void SetUp() override
    {
        if (wine().isEmpty())
            GTEST_SKIP() << "the Windows tool's cases: the Windows build's CTest runs them under Wine";
        writeAudioFile(file("real.wav"), sine(2, 4800, 48000.0, 440.0, -6.0), 48000.0);
    }

    /** Wine as the tool runs in it, as shell words; empty for another tool. */
    static juce::String wine()
    {
        const auto* command = std::getenv("OSTREL_RENDER_WINE");
        return command != nullptr ? juce::String(command) : juce::String();
    }

    /** The file's name as the Windows tool sees it, with either separator. */
    static juce::String windowsName(const juce::File& where, juce::juce_wchar separator = '\\')
    {
        return "Z:" + where.getFullPathName().replaceCharacter('/', separator);
    }

    /** The 8.3 short name Wine gives the file, as cmd's "dir /x" lists it. */
    juce::String shortName(const juce::File& where) const
    {
        juce::ChildProcess listing;
        const auto command = wine() + " cmd /c dir /x " +
                             windowsName(where).replace("'", "'\\''").quoted('\'') + " 2>/dev/null";
        if (!listing.start(juce::StringArray{"/bin/sh", "-c", command}))
            return {};
        for (auto line : juce::StringArray::fromLines(listing.readAllProcessOutput()))
        {
            line = line.trim();
            if (line.endsWith(" " + where.getFileName()))
                return juce::StringArray::fromTokens(
                           line.dropLastCharacters(where.getFileName().length()).trim(), false)
                    .strings.getLast();
        }
        return {};
    }

    juce::MemoryBlock contentOf(const juce::File& where) const
    {
        juce::MemoryBlock block;
        where.loadFileAsData(block);
        return block;
    }

    int temporaryFiles() const
    {
        int count = 0;
        for (const auto& name : listing(folder))
            count += name.startsWith(".ostrel-render-") ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(WindowsToolFixture, NamesInAnyScriptAndLongPathsRender)
{
    // Folders of 60 characters each, until the output's path is past Windows' 260.
    auto deep = folder;
    while (deep.getFullPathName().length() < 300)
        deep = deep.getChildFile(juce::String::repeatedString("long-folder-", 5));
    ASSERT_TRUE(deep.createDirectory());

    const struct
    {
        juce::File input;
        juce::String output;
    } cases[] = {
        {folder.getChildFile(juce::CharPointer_UTF8("日本語の入力.wav")),
         juce::CharPointer_UTF8("出力.flac")},
        {folder.getChildFile(juce::CharPointer_UTF8("\xf0\x9f\x8e\xb5 emoji.wav")),
         juce::CharPointer_UTF8("\xf0\x9f\x8e\xa7 out.wav")},
        {deep.getChildFile("input.wav"), "output.wav"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file("real.wav").copyFileTo(c.input)) << c.input.getFullPathName();
        const auto output = c.input.getSiblingFile(c.output);
        const auto run = runTool({windowsName(c.input), "-o", windowsName(output)}, folder);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Redirected, the messages are UTF-8, the names as given.
        EXPECT_TRUE(run.output.contains("input:          " + c.input.getFileName())) << run.output;
        EXPECT_TRUE(run.output.contains("written:        " + windowsName(output))) << run.output;
        EXPECT_EQ(readAudioFile(output).getNumSamples(), 4800) << output.getFullPathName();
        EXPECT_EQ(temporaryFiles(), 0);
    }
}

TEST_F(WindowsToolFixture, EitherSeparatorNamesFilesAndFoldersAndOutputsAreNamedWithBackslashes)
{
    ASSERT_TRUE(file("in").createDirectory() && file("out").createDirectory());
    ASSERT_TRUE(file("real.wav").copyFileTo(file("in/a.wav")));
    const struct
    {
        juce::StringArray arguments;
        juce::File written;
    } cases[] = {
        {{windowsName(file("in/a.wav"), '/'), "-o", "out/slash.wav"}, file("out/slash.wav")},
        {{windowsName(file("in/a.wav")), "-o", "out\\backslash.wav"}, file("out/backslash.wav")},
        {{"in\\a.wav", "-o", "out\\"}, file("out/a-zorozir.wav")},
        {{"in/", "-o", windowsName(file("out/batch"), '/')}, file("out/batch/a-zorozir.wav")},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << c.arguments.joinIntoString(" ") << "\n" << run.output;
        EXPECT_TRUE(c.written.existsAsFile()) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(run.output.contains(windowsName(c.written))) << run.output;
    }
}

TEST_F(WindowsToolFixture, AnInputIsNeverWrittenOverWhateverItsSpelling)
{
    const auto input = file("Alonginputname.wav");
    ASSERT_TRUE(file("real.wav").copyFileTo(input));
    ASSERT_EQ(::link(input.getFullPathName().toRawUTF8(), file("hard.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(file("sub").createDirectory());
    const auto shortSpelling = shortName(input);
    ASSERT_TRUE(shortSpelling.contains("~")) << "Wine's short name: '" << shortSpelling << "'";
    const auto original = contentOf(input);

    const juce::StringArray cases[] = {
        {"Alonginputname.wav", "-o", "ALONGINPUTNAME.WAV"},             // case
        {"Alonginputname.wav", "-o", windowsName(input, '/')},          // "/" for "\"
        {"Alonginputname.wav", "-o", "sub\\..\\.\\alonginputname.wav"}, // a relative spelling
        {"Alonginputname.wav", "-o", shortSpelling},                    // the 8.3 short name
        {shortSpelling, "-o", windowsName(input)},                      // and as the input
        {"hard.wav", "-o", "Alonginputname.wav"},                       // a hard link
    };
    for (const auto& arguments : cases)
    {
        const auto run = runTool(arguments, folder);
        EXPECT_EQ(run.exitCode, 1) << arguments.joinIntoString(" ") << "\n" << run.output;
        EXPECT_TRUE(run.output.contains("would overwrite the input")) << run.output;
        EXPECT_EQ(contentOf(input), original) << arguments.joinIntoString(" ");
    }
    EXPECT_EQ(temporaryFiles(), 0);
}

TEST_F(WindowsToolFixture, AnOutputIsReplacedOnlyWhenTheRenderSucceeded)
{
    writeAudioFile(file("cut.wav"), sine(2, 48000, 48000.0, 440.0, -6.0), 48000.0);
    ASSERT_EQ(::truncate(file("cut.wav").getFullPathName().toRawUTF8(), file("cut.wav").getSize() / 2), 0);
    const struct
    {
        const char* input;
        int exitCode;
        bool replaced;
    } cases[] = {{"cut.wav", 1, false}, {"real.wav", 0, true}};
    for (const auto& c : cases)
    {
        file("out.wav").replaceWithText("an earlier output");
        const auto run = runTool({c.input, "-o", "out.wav"}, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(file("out.wav").loadFileAsString() != "an earlier output", c.replaced) << c.input;
        EXPECT_EQ(temporaryFiles(), 0) << c.input;
    }
    EXPECT_EQ(readAudioFile(file("out.wav")).getNumSamples(), 4800);
}

TEST_F(WindowsToolFixture, CtrlCLeavesTheEarlierOutputAndNoTemporaryFile)
{
    // Wine turns SIGINT into Ctrl-C: a new thread of the process runs its console control
    // handlers, as Windows does for a Ctrl-C typed in its console.
    writeAudioFile(file("long.wav"), sine(2, 48000 * 60, 48000.0, 100.0, -20.0), 48000.0, "wav16");
    const struct
    {
        const char* options;
        int temporaryFilesOnceStarted;
    } renders[] = {{"", 1}, {" --target-lufs -14 --ceiling -1", 2}};
    for (const auto& render : renders)
    {
        file("out.wav").replaceWithText("an earlier output");
        file("pid").deleteFile();
        juce::ChildProcess shell;
        const auto command = "cd " + folder.getFullPathName().quoted('\'') + " || exit 1; " + toolCommand() +
                             " long.wav -o out.wav" + render.options +
                             " >/dev/null 2>&1 & echo $! > pid; wait $!; echo status $?";
        ASSERT_TRUE(shell.start(juce::StringArray{"/bin/sh", "-c", command}));

        auto pid = 0;
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while ((pid <= 0 || temporaryFiles() < render.temporaryFilesOnceStarted) &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            juce::Thread::sleep(5);
            pid = file("pid").loadFileAsString().trim().getIntValue();
        }
        ASSERT_GE(temporaryFiles(), render.temporaryFilesOnceStarted)
            << "the render started" << render.options;
        ASSERT_EQ(::kill(pid, SIGINT), 0);

        // STATUS_CONTROL_C_EXIT (0xC000013A), of which a Unix parent sees the low byte.
        const auto status = shell.readAllProcessOutput();
        EXPECT_TRUE(status.contains("status " + juce::String(0xC000013A & 0xff))) << status << render.options;
        EXPECT_EQ(file("out.wav").loadFileAsString(), "an earlier output") << render.options;
        EXPECT_EQ(temporaryFiles(), 0) << render.options;
    }
}

TEST_F(WindowsToolFixture, StandardInputAndOutputCarryBytesAsTheyAre)
{
    ASSERT_TRUE(file("real.wav").copyFileTo(file("b.wav")));
    // A list with CR LF and LF line ends on standard input, JSON lines on standard output: no
    // line end is translated either way.
    const auto run = runTool({"--files-from", "-", "-o", "out", "--json-lines", "-"}, folder,
                             "printf 'real.wav\\r\\nb.wav\\n' | ", " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.output.containsChar('\r')) << run.output;
    EXPECT_EQ(juce::StringArray::fromLines(run.output.trim()).size(), 2) << run.output;
    EXPECT_TRUE(file("out/real-zorozir.wav").existsAsFile() && file("out/b-zorozir.wav").existsAsFile());
}

TEST_F(WindowsToolFixture, TheWindowsToolRendersAsTheLinuxToolDoes)
{
    // Over the threshold and saturating, so that every stage of the chain is in the figures.
    writeAudioFile(file("signal.wav"), sine(2, 48000, 48000.0, 997.0, 3.0), 48000.0);
    const juce::StringArray settings{"--threshold", "-4", "--gain", "2", "--saturate", "on"};
    const struct
    {
        const char* extension;
        juce::StringArray samples;
    } formats[] = {{"wav", {"--float"}}, {"flac", {"--dither", "none"}}};
    for (const auto& format : formats)
    {
        auto options = settings;
        options.addArray(format.samples);
        const auto windowsOutput = file("windows." + juce::String(format.extension));
        const auto linuxOutput = file("linux." + juce::String(format.extension));

        auto windowsArguments = juce::StringArray{"signal.wav", "-o", windowsOutput.getFileName()};
        windowsArguments.addArray(options);
        const auto windowsRun = runTool(windowsArguments, folder);
        ASSERT_EQ(windowsRun.exitCode, 0) << windowsRun.output;

        juce::ChildProcess linuxTool;
        auto linuxCommand = juce::StringArray{OSTREL_RENDER_TOOL, file("signal.wav").getFullPathName(), "-o",
                                              linuxOutput.getFullPathName()};
        linuxCommand.addArray(options);
        ASSERT_TRUE(linuxTool.start(linuxCommand));
        const auto linuxReport = linuxTool.readAllProcessOutput();
        ASSERT_EQ(linuxTool.getExitCode(), 0u) << linuxReport;

        const auto fromWindows = readAudioFile(windowsOutput);
        const auto fromLinux = readAudioFile(linuxOutput);
        ASSERT_EQ(fromWindows.getNumSamples(), fromLinux.getNumSamples()) << format.extension;
        ASSERT_EQ(fromWindows.getNumChannels(), 2) << format.extension;
        float largest = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < fromLinux.getNumSamples(); ++i)
                largest = juce::jmax(
                    largest, std::abs(fromWindows.getSample(channel, i) - fromLinux.getSample(channel, i)));
        EXPECT_LE(largest, 1.0e-6f) << format.extension;
    }
}
