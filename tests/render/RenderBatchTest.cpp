// Several inputs and folders at once, the JSON report, the loudness target, and the output of the
// streaming render against the whole programme rendered at once.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "ProgrammeMeter.h"
#include "RenderToolFixture.h"
#include "WholeBufferRender.h"

using namespace render_tool_testing;

namespace
{
/** Noise shaped into a beat, so that loudness and peaks move. */
juce::AudioBuffer<float> programme(int numChannels, int numSamples, double rate, float level, int seed)
{
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    juce::Random random(seed);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto beat = std::exp(-8.0 * std::fmod(i / rate, 0.5));
        for (int c = 0; c < numChannels; ++c)
            audio.setSample(c, i, level * (float) beat * (random.nextFloat() * 2.0f - 1.0f));
    }
    return audio;
}

double integratedLoudnessOf(const juce::File& file)
{
    double rate = 0.0;
    const auto audio = readAudioFile(file, &rate);
    ProgrammeMeter meter(audio.getNumChannels(), rate, ProgrammeMeter::Scope::integratedOnly);
    meter.add(audio, 0, audio.getNumSamples());
    return meter.result().integratedLufs;
}
} // namespace

TEST_F(RenderToolFixture, StreamingGivesTheWholeBufferRenderSampleForSample)
{
    struct Case
    {
        int channels;
        int frames; // several of the streaming pieces, and not a whole number of blocks
        double rate;
        juce::String kind;
        juce::StringArray options;
        int blockSize;
    };
    const Case cases[] = {
        {2, 30011, 44100.0, "wav", {"--float"}, 512},
        {1, 17000, 48000.0, "flac", {"--float", "--block", "7", "--saturate", "off"}, 7},
        {2, 20000, 96000.0, "aiff", {"--float", "--block", "4096", "--threshold", "-6", "--gain", "4"}, 4096},
    };
    for (const auto& c : cases)
    {
        const auto name = "in." + c.kind;
        writeAudioFile(file(name), programme(c.channels, c.frames, c.rate, 1.4f, c.frames), c.rate, c.kind);
        auto arguments = c.options;
        arguments.addArray({name, "-o", "streamed.wav"});
        const auto run = runTool(arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        // The same engine, with the same settings, over the whole file at once.
        OstrelZorozirAudioProcessor processor;
        const auto set = juce::AudioChannelSet::canonicalChannelSet(c.channels);
        ASSERT_TRUE(processor.setBusesLayout({{set}, {set}}));
        auto setRanged = [&](const char* id, float value)
        {
            auto& parameter = processor.state.getParameter(id);
            parameter.setValueNotifyingHost(parameter.normalise(value));
        };
        if (c.options.contains("off"))
            setRanged("satenable", 0.0f);
        if (c.options.contains("-6"))
        {
            setRanged("threshold", -6.0f);
            setRanged("gain", 4.0f);
        }
        const auto expected = renderWholeBuffer(processor, readAudioFile(file(name)), c.rate, c.blockSize);
        const auto streamed = readAudioFile(file("streamed.wav"));
        ASSERT_EQ(streamed.getNumSamples(), c.frames);
        ASSERT_EQ(streamed.getNumChannels(), c.channels);
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_EQ(std::memcmp(streamed.getReadPointer(channel), expected.getReadPointer(channel),
                                  sizeof(float) * (size_t) c.frames),
                      0)
                << c.kind << " channel " << channel;
    }
}

TEST_F(RenderToolFixture, ABatchRendersFoldersAndFilesAndReportsEachFile)
{
    ASSERT_TRUE(file("stems").createDirectory());
    ASSERT_TRUE(file("stems/deeper").createDirectory());
    writeAudioFile(file("stems/drums.wav"), programme(2, 30000, 48000.0, 0.9f, 1), 48000.0);
    writeAudioFile(file("stems/bass.flac"), programme(1, 28000, 44100.0, 0.7f, 2), 44100.0, "flac");
    writeAudioFile(file("stems/deeper/ignored.wav"), programme(2, 100, 48000.0, 0.5f, 3), 48000.0);
    file("stems/notes.txt").replaceWithText("not audio");
    file("stems/broken.aiff").replaceWithText("not audio either");
    writeAudioFile(file("vocal.aiff"), programme(2, 25000, 48000.0, 0.5f, 4), 48000.0, "aiff");

    const auto run =
        runTool({"stems", "vocal.aiff", "-o", "out/renders", "--jobs", "2", "--json", "report.json"}, folder);
    EXPECT_EQ(run.exitCode, 1) << "one file failed: " << run.output;
    EXPECT_FALSE(run.output.contains("\r")) << "no progress line when stderr is not a terminal";
    EXPECT_TRUE(run.output.contains("ostrel-render: broken.aiff: cannot read")) << run.output;
    EXPECT_TRUE(run.output.contains("4 files: 3 rendered, 1 failed")) << run.output;

    for (const auto* name : {"bass-zorozir.wav", "drums-zorozir.wav", "vocal-zorozir.wav"})
        EXPECT_TRUE(file("out/renders").getChildFile(name).existsAsFile()) << name;
    EXPECT_EQ(readAudioFile(file("out/renders/bass-zorozir.wav")).getNumSamples(), 28000);
    EXPECT_FALSE(file("out/renders/ignored-zorozir.wav").exists()) << "folders are taken one level deep";
    EXPECT_FALSE(file("out/renders/broken-zorozir.wav").exists());

    const auto json = juce::JSON::parse(file("report.json"));
    const auto* files = json["files"].getArray();
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->size(), 4);
    EXPECT_EQ((int) json["summary"]["rendered"], 3);
    EXPECT_EQ((int) json["summary"]["failed"], 1);
    for (const auto& entry : *files)
    {
        if (entry["result"] == juce::var("failed"))
        {
            EXPECT_TRUE(entry["inputFile"].toString().endsWith("broken.aiff"));
            EXPECT_TRUE(entry["error"].toString().contains("not an audio file this tool reads"))
                << entry["error"].toString();
            continue;
        }
        EXPECT_EQ(entry["result"], juce::var("rendered"));
        const auto& output = entry["outputLoudness"];
        EXPECT_TRUE(output["integratedLufs"].isDouble()) << entry["inputFile"].toString();
        EXPECT_LE((double) output["samplePeakDbfs"], 0.0);
        EXPECT_TRUE(output["truePeakDbtp"].isDouble());
        EXPECT_TRUE(entry["pluginMeterIntegratedLufs"].isDouble());
        EXPECT_EQ((int) entry["latencySamples"], 64);
    }
}

TEST_F(RenderToolFixture, ALoudnessTargetIsReachedOrSaidToBeOutOfReach)
{
    writeAudioFile(file("mix.wav"), programme(2, 48000 * 2, 48000.0, 0.25f, 5), 48000.0);
    const auto inputLufs = integratedLoudnessOf(file("mix.wav"));

    const auto reached =
        runTool({"mix.wav", "--target-lufs", "-12", "--threshold", "-3", "--json", "r.json"}, folder);
    ASSERT_EQ(reached.exitCode, 0) << reached.output;
    EXPECT_TRUE(reached.output.contains("target:         -12.0 LUFS reached with gain +")) << reached.output;
    EXPECT_NEAR(integratedLoudnessOf(file("mix-zorozir.wav")), -12.0, 0.1);
    const auto target = juce::JSON::parse(file("r.json"))["files"][0]["target"];
    EXPECT_TRUE((bool) target["reached"]);
    EXPECT_LE((int) target["trials"], 5) << "a few trials";
    EXPECT_GT((double) target["gainDb"], 0.0);

    // Far louder than +9 dB can make it: rendered at the end of the range, and said so.
    const auto outOfReach = runTool({"mix.wav", "--target-lufs", "-1", "-o", "loud.wav"}, folder);
    EXPECT_EQ(outOfReach.exitCode, 1) << outOfReach.output;
    EXPECT_TRUE(outOfReach.output.contains("not reached")) << outOfReach.output;
    EXPECT_TRUE(outOfReach.output.contains("gain +9.00 dB")) << outOfReach.output;
    EXPECT_TRUE(outOfReach.output.contains("ostrel-render: the loudness target -1.0 LUFS is out of reach"));
    EXPECT_TRUE(file("loud.wav").existsAsFile());
    EXPECT_GT(integratedLoudnessOf(file("loud.wav")), inputLufs + 5.0);
}

TEST_F(RenderToolFixture, ProgressShowsOnATerminalOnly)
{
    writeAudioFile(file("a.wav"), programme(2, 20000, 48000.0, 0.5f, 6), 48000.0);
    writeAudioFile(file("b.wav"), programme(2, 20000, 48000.0, 0.5f, 7), 48000.0);

    // script(1) runs the tool on a pseudo-terminal.
    juce::ChildProcess process;
    const auto toolLine = toolCommand() + " a.wav b.wav -o out";
    ASSERT_TRUE(
        process.start(juce::StringArray{"/bin/sh", "-c",
                                        "cd " + folder.getFullPathName().quoted('\'') + " && script -qec " +
                                            toolLine.quoted('"') + " /dev/null"}));
    const auto onTerminal = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    EXPECT_EQ(process.getExitCode(), 0u) << onTerminal;
    EXPECT_TRUE(onTerminal.contains("100%  2 of 2 files")) << onTerminal;

    const auto piped = runTool({"a.wav", "b.wav", "-o", "out"}, folder);
    EXPECT_EQ(piped.exitCode, 0) << piped.output;
    EXPECT_FALSE(piped.output.contains("%  ")) << piped.output;
}
