// Catalogues split over several runs: --files-from (a file, standard input, NUL-separated), and
// --json-lines, whose lines from the parts join into one report by concatenation.
#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include "RenderToolFixture.h"

using namespace render_tool_testing;

namespace
{
struct CatalogueFixture : RenderToolFixture
{
    /** Short tones in the folder "catalogue", named as given, in the format their names say. */
    void writeCatalogue(const juce::StringArray& names)
    {
        ASSERT_TRUE(file("catalogue").createDirectory());
        for (int i = 0; i < names.size(); ++i)
        {
            const auto extension = names[i].fromLastOccurrenceOf(".", false, false);
            writeAudioFile(file("catalogue").getChildFile(names[i]),
                           sine(2, 4800, 48000.0, 200.0 + 100.0 * i, -6.0 + i), 48000.0,
                           extension == "flac" || extension == "aiff" ? extension : juce::String("wav"));
        }
    }

    /** Each non-empty line of the text parsed as JSON. */
    static juce::Array<juce::var> jsonLines(const juce::String& text)
    {
        juce::StringArray lines;
        lines.addTokens(text, "\n", "");
        lines.removeEmptyStrings();
        juce::Array<juce::var> objects;
        for (const auto& line : lines)
        {
            juce::var object;
            EXPECT_TRUE(juce::JSON::parse(line, object).wasOk()) << line;
            EXPECT_TRUE(object.isObject()) << line;
            objects.add(object);
        }
        return objects;
    }

    /** How many lines name each input file. */
    static std::map<juce::String, int> inputsNamed(const juce::Array<juce::var>& objects)
    {
        std::map<juce::String, int> count;
        for (const auto& object : objects)
            count[object["inputFile"].toString()] += 1;
        return count;
    }
};
} // namespace

TEST_F(CatalogueFixture, FilesFromReadsAListFromAFileOrStandardInput)
{
    writeCatalogue({"a.wav", "b c.wav", "line\nbreak.wav"});
    const auto absoluteB = file("catalogue/b c.wav").getFullPathName();

    // Relative and absolute paths, a blank line, CR LF line ends (replaceWithText writes them), and
    // an input on the command line as well.
    file("list.txt").replaceWithText("catalogue/a.wav\n\n" + absoluteB + "\n");
    const auto fromFile = runTool({"--files-from", "list.txt", "-o", "out", "extra.wav"}, folder);
    EXPECT_EQ(fromFile.exitCode, 1) << "extra.wav is missing: " << fromFile.output;
    EXPECT_TRUE(fromFile.output.contains("3 files: 2 rendered, 1 failed")) << fromFile.output;
    EXPECT_TRUE(file("out/a-zorozir.wav").existsAsFile());
    EXPECT_TRUE(file("out/b c-zorozir.wav").existsAsFile());

    // One file from standard input is still a batch: -o names a folder.
    const auto fromInput = runTool({"--files-from", "-", "-o", "one"}, folder, "printf 'catalogue/a.wav' | ");
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.output;
    EXPECT_TRUE(file("one/a-zorozir.wav").existsAsFile()) << fromInput.output;

    // A name with a line break needs a NUL-separated list.
    const char nulList[] = "catalogue/line\nbreak.wav\0catalogue/a.wav\0";
    ASSERT_TRUE(file("list0").replaceWithData(nulList, sizeof(nulList) - 1));
    const auto nul = runTool({"--files-from", "list0", "--null", "-o", "nul"}, folder);
    EXPECT_EQ(nul.exitCode, 0) << nul.output;
    EXPECT_TRUE(file("nul/line\nbreak-zorozir.wav").existsAsFile()) << nul.output;
    EXPECT_TRUE(file("nul/a-zorozir.wav").existsAsFile()) << nul.output;
}

TEST_F(CatalogueFixture, ListsThatCannotBeUsedFailWithOneLine)
{
    file("empty.txt").create();
    const char nulList[] = "a.wav\0b.wav\0";
    ASSERT_TRUE(file("list0").replaceWithData(nulList, sizeof(nulList) - 1));
    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--null"}, "--null describes the list of --files-from, which is missing"},
        {{"--files-from", "missing.txt"}, "cannot read the file list"},
        {{"--files-from", "list0"}, "holds NUL bytes: --null reads a NUL-separated list"},
        {{"--files-from", "empty.txt"}, "names no files"},
        {{"--files-from", "list0", "--null", "--json-lines", "list0"}, "would overwrite the input"},
        {{"--json-lines"}, "--json-lines needs a value"},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.arguments, folder);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(run.output.startsWith("ostrel-render: ")) << run.output;
        EXPECT_TRUE(run.output.contains(c.message)) << run.output;
        EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
    }
    EXPECT_EQ(file("list0").getSize(), (juce::int64) sizeof(nulList) - 1) << "the list is left alone";
}

TEST_F(CatalogueFixture, EachJsonLineIsThatFilesObjectInTheJsonReport)
{
    writeCatalogue({"a.wav", "b.wav", "c.wav"});
    file("catalogue/broken.wav").replaceWithText("not audio");
    const auto run = runTool({"catalogue", "-o", "out", "--jobs", "2", "--max-true-peak", "-3", "--json",
                              "report.json", "--json-lines", "report.jsonl"},
                             folder);
    EXPECT_EQ(run.exitCode, 1) << run.output;

    const auto lines = jsonLines(file("report.jsonl").loadFileAsString());
    const auto report = juce::JSON::parse(file("report.json"));
    const auto* files = report["files"].getArray();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(lines.size(), files->size());
    for (const auto& entry : *files)
    {
        int matches = 0;
        for (const auto& line : lines)
            if (juce::JSON::toString(line) == juce::JSON::toString(entry))
                ++matches;
        EXPECT_EQ(matches, 1) << juce::JSON::toString(entry);
    }

    // On standard output the lines are all there is; the table goes to standard error.
    const auto toStandardOutput =
        runTool({"catalogue", "-o", "out2", "--json-lines", "-"}, folder, {}, " 2>table.txt");
    EXPECT_EQ(toStandardOutput.exitCode, 1) << toStandardOutput.output;
    EXPECT_EQ(jsonLines(toStandardOutput.output).size(), 4) << toStandardOutput.output;
    EXPECT_TRUE(file("table.txt").loadFileAsString().contains("4 files: 3 rendered, 1 failed"));
}

TEST_F(CatalogueFixture, AFilesLineIsWrittenAsSoonAsItIsDone)
{
    // One file at a time: a short one, then a long one rendered slowly (one-sample host blocks).
    writeAudioFile(file("a-short.wav"), sine(1, 4800, 48000.0, 100.0, -20.0), 48000.0, "wav16");
    writeAudioFile(file("b-long.wav"), sine(1, 48000 * 60, 48000.0, 100.0, -20.0), 48000.0, "wav16");
    juce::ChildProcess shell;
    const auto command = "cd " + folder.getFullPathName().quoted('\'') + " || exit 1; " + toolCommand() +
                         " a-short.wav b-long.wav -o out --jobs 1 --block 1 --json-lines report.jsonl"
                         " >/dev/null 2>&1 & echo $! > pid; wait $!; echo status $?";
    ASSERT_TRUE(shell.start(juce::StringArray{"/bin/sh", "-c", command}));

    // Stopped the moment the first line is there: the long file is still being rendered.
    auto pid = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while ((pid <= 0 || !file("report.jsonl").loadFileAsString().containsChar('\n')) &&
           juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep(5);
        pid = file("pid").loadFileAsString().trim().getIntValue();
    }
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    const auto status = shell.readAllProcessOutput();
    EXPECT_TRUE(status.contains("status " + juce::String(128 + SIGTERM))) << "still running: " << status;

    const auto lines = jsonLines(file("report.jsonl").loadFileAsString());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0]["inputFile"].toString().endsWith("a-short.wav"));
    EXPECT_EQ(lines[0]["result"], juce::var("rendered"));
    EXPECT_FALSE(file("out/b-long-zorozir.wav").exists());
}

TEST_F(CatalogueFixture, GnuParallelSplitsACatalogueAndTheLinesJoin)
{
    ASSERT_TRUE(juce::File("/usr/bin/parallel").existsAsFile())
        << "GNU parallel is missing: scripts/setup.sh installs it";
    const juce::StringArray names{"one.wav",  "two.flac", "three four.wav",
                                  "five.wav", "six.aiff", "line\nbreak.wav"};
    writeCatalogue(names);
    const auto tool = toolCommand();

    // The README's recipe on this machine alone (-S's ":"): parts of two files each, two at a time.
    struct Case
    {
        juce::String listing, parallelOptions, toolOptions, label;
    };
    const Case cases[] = {
        {"find catalogue -type f ! -name '*break*'", "--pipe -N 2 -S 2/:", "", "a name a line"},
        {"find catalogue -type f -print0", "--pipe --recend '\\0' -N 2", " --null", "NUL-separated"},
    };
    for (const auto& c : cases)
    {
        file("renders").deleteRecursively();
        juce::ChildProcess process;
        const auto line = "cd " + folder.getFullPathName().quoted('\'') + " && " + c.listing +
                          " | parallel -j 2 " + c.parallelOptions + " " + tool + " --files-from -" +
                          c.toolOptions +
                          " -o renders --jobs 1 --json-lines - > catalogue.jsonl 2>stderr.txt; echo $?";
        ASSERT_TRUE(process.start(juce::StringArray{"/bin/sh", "-c", line}));
        const auto status = process.readAllProcessOutput().trim();
        process.waitForProcessToFinish(60000);
        EXPECT_EQ(status, "0") << c.label << ": " << file("stderr.txt").loadFileAsString();

        const auto expected = c.toolOptions.isEmpty() ? names.size() - 1 : names.size();
        juce::StringArray tables;
        tables.addLines(file("stderr.txt").loadFileAsString());
        int parts = 0;
        for (const auto& row : tables)
            parts += row.matchesWildcard("* files: * rendered", false) ? 1 : 0;
        EXPECT_EQ(parts, (expected + 1) / 2) << "a closing count per part, on standard error";
        const auto lines = jsonLines(file("catalogue.jsonl").loadFileAsString());
        EXPECT_EQ(lines.size(), expected) << c.label;
        const auto seen = inputsNamed(lines);
        for (const auto& name : names)
        {
            if (name.containsChar('\n') && c.toolOptions.isEmpty())
                continue;
            const auto input = file("catalogue").getChildFile(name).getFullPathName();
            EXPECT_EQ(seen.count(input) ? seen.at(input) : 0, 1) << name << ", " << c.label;
        }
        for (const auto& object : lines)
        {
            EXPECT_EQ(object["result"], juce::var("rendered")) << juce::JSON::toString(object);
            EXPECT_TRUE(juce::File(object["outputFile"].toString()).existsAsFile());
        }
    }
}
