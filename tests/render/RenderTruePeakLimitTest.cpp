// --max-true-peak: every output checked against a delivery ceiling, in the report, the batch table
// and the JSON, with the exit status; and the conflict with a loudness target.
#include <gtest/gtest.h>

#include "RenderToolFixture.h"
#include "TruePeakLimit.h"

using namespace render_tool_testing;

TEST(TruePeakLimit, VerdictGivesTheLimitAndTheExcessAsTyped)
{
    struct Case
    {
        double limit, output;
        const char* verdict;
    };
    const Case cases[] = {
        {-1.0, -0.4, "over the -1.0 dBTP limit by 0.6 dB"},
        {-1.0, 1.41, "over the -1.0 dBTP limit by 2.4 dB"},
        {-1.0, -0.97, "over the -1.0 dBTP limit by less than 0.1 dB"},
        {-1.0, -1.0, "within the -1.0 dBTP limit (0.00 dB below it)"},
        {-0.25, 0.0, "over the -0.25 dBTP limit by 0.3 dB"},
        {0.0, -3.0, "within the 0.0 dBTP limit (3.00 dB below it)"},
        {-2.0, -HUGE_VAL, "within the -2.0 dBTP limit (silent)"},
    };
    for (const auto& c : cases)
    {
        const TruePeakLimit limit{c.limit, c.output};
        EXPECT_EQ(limit.verdict(), juce::String(c.verdict)) << c.limit << " " << c.output;
        EXPECT_EQ(limit.exceeded(), juce::String(c.verdict).startsWith("over"));
    }
}

TEST_F(RenderToolFixture, AnOutputOverTheCeilingIsWrittenMarkedAndFailsTheExitStatus)
{
    // The demo at threshold 0 dB: clipped to full scale, with inter-sample peaks above it.
    const auto over = runTool({"--max-true-peak", "-1", "--json", "over.json"}, folder);
    EXPECT_EQ(over.exitCode, 1) << over.output;
    EXPECT_TRUE(file("ostrel-zorozir-demo.wav").existsAsFile()) << "the file is still written";
    const auto entry = juce::JSON::parse(file("over.json"))["files"][0];
    const auto truePeak = (double) entry["outputLoudness"]["truePeakDbtp"];
    ASSERT_GT(truePeak, 0.0);
    const auto verdict = "over the -1.0 dBTP limit by " + juce::String(truePeak + 1.0, 1) + " dB";
    EXPECT_TRUE(over.output.contains("  ceiling:        output " + verdict + "\n")) << over.output;
    EXPECT_TRUE(over.output.contains("ostrel-render: the output is " + verdict)) << over.output;
    EXPECT_FALSE(over.output.contains("cannot both be met")) << "no target was asked for";
    const auto limit = entry["truePeakLimit"];
    EXPECT_TRUE((bool) limit["over"]);
    EXPECT_EQ((double) limit["limitDbtp"], -1.0);
    EXPECT_NEAR((double) limit["overByDb"], truePeak + 1.0, 1e-4);
    EXPECT_EQ(limit["verdict"].toString(), verdict);
    EXPECT_FALSE(limit.hasProperty("meetsTargetToo"));
    EXPECT_EQ((int) juce::JSON::parse(file("over.json"))["summary"]["overTruePeakLimit"], 1);

    // A quiet tone stays under the ceiling: success, and said so.
    writeAudioFile(file("quiet.wav"), sine(2, 24000, 48000.0, 997.0, -12.0), 48000.0);
    const auto within = runTool({"quiet.wav", "--max-true-peak", "-1", "--json", "within.json"}, folder);
    EXPECT_EQ(within.exitCode, 0) << within.output;
    EXPECT_TRUE(within.output.contains("  ceiling:        output within the -1.0 dBTP limit ("))
        << within.output;
    EXPECT_FALSE((bool) juce::JSON::parse(file("within.json"))["files"][0]["truePeakLimit"]["over"]);

    // Without the option nothing of it appears.
    const auto plain = runTool({"quiet.wav", "-o", "plain.wav", "--json", "plain.json"}, folder);
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_FALSE(plain.output.contains("ceiling")) << plain.output;
    const auto plainJson = juce::JSON::parse(file("plain.json"));
    EXPECT_FALSE(plainJson["files"][0].hasProperty("truePeakLimit"));
    EXPECT_FALSE(plainJson["summary"].hasProperty("overTruePeakLimit"));
}

TEST_F(RenderToolFixture, TheBatchTableMarksEachFileOverTheCeiling)
{
    writeAudioFile(file("loud.wav"), sine(2, 24000, 48000.0, 997.0, 6.0), 48000.0);
    writeAudioFile(file("quiet.wav"), sine(2, 24000, 48000.0, 997.0, -12.0), 48000.0);
    const auto run = runTool(
        {"loud.wav", "quiet.wav", "-o", "out", "--max-true-peak", "-1.5", "--json", "r.json"}, folder);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(file("out/loud-zorozir.wav").existsAsFile());
    EXPECT_TRUE(file("out/quiet-zorozir.wav").existsAsFile());

    const auto json = juce::JSON::parse(file("r.json"));
    const auto loud = json["files"][0];
    const auto verdict = loud["truePeakLimit"]["verdict"].toString();
    EXPECT_TRUE(verdict.startsWith("over the -1.5 dBTP limit by ")) << verdict;
    EXPECT_FALSE((bool) json["files"][1]["truePeakLimit"]["over"]);
    EXPECT_EQ((int) json["summary"]["overTruePeakLimit"], 1);
    EXPECT_EQ((int) json["summary"]["rendered"], 2) << "both were rendered and written";

    juce::StringArray rows;
    rows.addLines(run.output);
    bool loudMarked = false, quietMarked = true;
    for (const auto& row : rows)
    {
        if (row.startsWith("loud.wav "))
            loudMarked = row.endsWith("loud-zorozir.wav  (" + verdict + ")");
        if (row.startsWith("quiet.wav "))
            quietMarked = row.contains("limit");
    }
    EXPECT_TRUE(loudMarked) << run.output;
    EXPECT_FALSE(quietMarked) << run.output;
    EXPECT_TRUE(run.output.contains("2 files: 2 rendered, 1 over the -1.5 dBTP limit\n")) << run.output;
    EXPECT_TRUE(run.output.contains("ostrel-render: loud.wav: the output is " + verdict)) << run.output;
}

TEST_F(RenderToolFixture, ATargetAndACeilingThatCannotBothBeMetAreSaidToConflict)
{
    // The demo brought to -12 LUFS still clips, and its true peak lands above -1 dBTP.
    const auto conflict = runTool(
        {"--target-lufs", "-12", "--threshold", "-3", "--max-true-peak", "-1", "--json", "c.json"}, folder);
    EXPECT_EQ(conflict.exitCode, 1) << conflict.output;
    EXPECT_TRUE(conflict.output.contains("-12.0 LUFS reached")) << conflict.output;
    EXPECT_TRUE(conflict.output.contains(
        "\n                  the -12.0 LUFS target and the -1.0 dBTP limit cannot both be met with these "
        "settings\n"))
        << conflict.output;
    const auto limit = juce::JSON::parse(file("c.json"))["files"][0]["truePeakLimit"];
    EXPECT_TRUE((bool) limit["over"]);
    EXPECT_FALSE((bool) limit["meetsTargetToo"]);

    // A quiet tone brought up a little never reaches the clipper: both are met.
    writeAudioFile(file("tone.wav"), sine(2, 48000, 48000.0, 997.0, -20.0), 48000.0);
    const auto both =
        runTool({"tone.wav", "--target-lufs", "-18", "--max-true-peak", "-1", "--json", "b.json"}, folder);
    EXPECT_EQ(both.exitCode, 0) << both.output;
    EXPECT_FALSE(both.output.contains("cannot both be met")) << both.output;
    EXPECT_TRUE((bool) juce::JSON::parse(file("b.json"))["files"][0]["truePeakLimit"]["meetsTargetToo"]);
}
