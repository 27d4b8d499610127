#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "DemoSignal.h"
#include "FactoryPresets.h"
#include "RenderToolFixture.h"

using namespace render_tool_testing;

TEST_F(RenderToolFixture, OutputLinesUpWithTheInput)
{
    // A quiet tone with one click; the tool must put the click on the same sample.
    const int length = 30011, clickAt = 12345;
    juce::AudioBuffer<float> input(2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            input.setSample(c, i, 0.1f * std::sin(0.02f * (float) i));
    input.setSample(0, clickAt, 0.9f);
    input.setSample(1, clickAt, 0.9f);
    writeAudioFile(file("click.wav"), input, 44100.0);

    const auto run = runTool({"click.wav", "--saturate", "off", "--float"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    double rate = 0.0;
    const auto output = readAudioFile(file("click-zorozir.wav"), &rate);
    EXPECT_EQ(rate, 44100.0);
    ASSERT_EQ(output.getNumSamples(), length);
    ASSERT_EQ(output.getNumChannels(), 2);

    int peakIndex = 0;
    for (int i = 0; i < length; ++i)
        if (std::abs(output.getSample(0, i) - 0.1f * std::sin(0.02f * (float) i)) >
            std::abs(output.getSample(0, peakIndex) - 0.1f * std::sin(0.02f * (float) peakIndex)))
            peakIndex = i;
    EXPECT_EQ(peakIndex, clickAt);
    EXPECT_NEAR(output.getSample(1, 20000), input.getSample(1, 20000), 0.01f) << "the tail is lined up too";

    EXPECT_TRUE(run.output.contains("input -0.92 dBFS")) << run.output;
    EXPECT_TRUE(run.output.contains("0.00 % of samples")) << run.output;
}

TEST_F(RenderToolFixture, DemoWithoutInputAndSummaryFigures)
{
    const auto run = runTool({"--threshold", "-6", "--gain", "3"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto demo = folder.getChildFile("ostrel-zorozir-demo.wav");
    EXPECT_TRUE(run.output.contains(demo.getFullPathName())) << run.output;

    double rate = 0.0;
    const auto output = readAudioFile(demo, &rate);
    const auto reference = makeDemoSignal(48000.0);
    EXPECT_EQ(output.getNumSamples(), reference.getNumSamples());
    EXPECT_LE(output.getMagnitude(0, output.getNumSamples()), 1.0f);

    const auto inputPeakDb = 20.0f * std::log10(reference.getMagnitude(0, reference.getNumSamples()));
    EXPECT_GT(inputPeakDb, 0.0f) << "the demo peaks above full scale";
    EXPECT_TRUE(run.output.contains("sample peak:    input " + juce::String(inputPeakDb, 2) + " dBFS"))
        << run.output;
    EXPECT_TRUE(run.output.contains("threshold -6.00 dB")) << run.output;
    EXPECT_TRUE(run.output.contains("LUFS")) << run.output;
}

TEST_F(RenderToolFixture, BadArgumentsAndFilesFailWithOneLine)
{
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    folder.getChildFile("noise.wav").replaceWithText("not audio at all");
    writeAudioFile(file("cd.wav"), sine(2, 4410, 44100, 440.0, -6.0), 44100);
    const Case cases[] = {
        {{"--threshold", "3"}, 2, "--threshold takes a number from -10 to 0"},
        {{"--saturate", "maybe"}, 2, "--saturate takes on or off"},
        {{"--block", "0"}, 2, "--block takes a whole number"},
        {{"--block", "99999999999999999999999"}, 2, "--block takes a whole number"},
        {{"--gain", "1e99999999999"}, 2, "--gain takes a number from -9 to 9"},
        {{"--gain", "1-2"}, 2, "--gain takes a number from -9 to 9"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--gain"}, 2, "--gain needs a value"},
        {{"missing.wav"}, 1, "no such file"},
        {{"noise.wav"}, 1, "not an audio file this tool reads"},
        {{"--jobs", "0"}, 2, "--jobs takes a whole number from 1 to 256"},
        {{"--target-lufs", "3"}, 2, "--target-lufs takes a number from -60 to 0"},
        {{"--max-true-peak", "1"}, 2, "--max-true-peak takes a number from -20 to 0"},
        {{"-o", ""}, 2, "-o needs a value"},
        {{"noise.wav", "--json", "noise.wav"}, 2, "would overwrite the input"},
        {{"a.wav", "b.wav", "--save-state", "s.xml"}, 2, "--save-state takes a single input"},
        {{"--format", "aac"}, 2, "--format takes wav, flac, aiff, w64, mp3, ogg or opus"},
        {{"-o", "x.txt"}, 2, "cannot tell the format from the name"},
        {{"-o", "x"}, 2, "cannot tell the format from the name"},
        {{"-o", "x.mp3", "--bits", "16"}, 2, "--bits, --float and --dither are for WAV"},
        {{"-o", "x.ogg", "--dither", "none"}, 2, "--bits, --float and --dither are for WAV"},
        {{"-o", "x.flac", "--quality", "5"}, 2, "--quality is for MP3, Ogg Vorbis and Opus, not FLAC"},
        {{"--quality", "11"}, 2, "--quality takes a whole number from 0 to 10"},
        {{"cd.wav", "-o", "x.opus", "--rate", "44100"},
         2,
         "--rate 44100: Opus cannot hold audio at 44100 Hz"},
        {{"--ceiling", "0.5"}, 2, "--ceiling takes a number from -20 to 0"},
        {{"--rate", "4000"}, 2, "--rate takes a whole number from 8000 to 384000"},
        {{"--rate", "44.1k"}, 2, "--rate takes a whole number from 8000 to 384000"},
        {{"--deliver", "radio-x"}, 2, "no delivery is named 'radio-x' (see --list-deliveries)"},
        {{"a.wav", "b.wav", "--album"}, 2, "--album needs a loudness target or a ceiling"},
        {{"--album-anchor", "loudest", "--ceiling", "-1"}, 2, "--album-anchor describes --album"},
        {{"--album", "--ceiling", "-1", "--album-anchor", "median"},
         2,
         "--album-anchor takes album or loudest"},
        {{"cd.wav", "-o", "x.mp3"}, 0, ""},
        {{"--preset", "loudest"}, 2, "no preset is named 'loudest'"},
        {{"--bits", "20"}, 2, "--bits takes 16, 24, 32 or 32f"},
        {{"--dither", "shaped"}, 2, "--dither takes tpdf or none"},
        {{"-o", "x.flac", "--bits", "32f"}, 2, "FLAC holds 16 or 24 bits"},
        {{"-o", "x.wav", "--format", "flac"}, 2, "--format does not match the output's name"},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.arguments, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.joinIntoString(" ");
        if (c.exitCode == 0)
            continue;
        EXPECT_TRUE(run.output.startsWith("ostrel-render: ")) << run.output;
        EXPECT_TRUE(run.output.contains(c.message)) << run.output;
        EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
    }

    for (const auto* refused : {"x.txt", "x", "x.opus"})
        EXPECT_FALSE(file(refused).exists()) << refused << ": refused before any work";

    const auto help = runTool({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: ostrel-render"));
    EXPECT_FALSE(help.output.contains("sample for sample")) << "a quarter-sample delay remains";
    EXPECT_TRUE(help.output.contains("quarter of a sample")) << help.output;
}

TEST_F(RenderToolFixture, StateDocumentsInAndOut)
{
    folder.getChildFile("in.xml").replaceWithText("<PluginState threshold=\"0.4\" satenable=\"0.0\"/>");
    writeAudioFile(file("tone.wav"), sine(2, 4800, 48000.0, 440.0, -6.0), 48000.0);
    const auto run =
        runTool({"tone.wav", "--load-state", "in.xml", "--gain", "3", "--save-state", "out.xml"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("threshold -6.00 dB")) << run.output;
    EXPECT_TRUE(run.output.contains("saturate Off")) << run.output;

    auto saved = juce::parseXML(folder.getChildFile("out.xml"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->hasTagName("PluginState"));
    EXPECT_NEAR(saved->getDoubleAttribute("threshold"), 0.4, 1e-6);
    EXPECT_NEAR(saved->getDoubleAttribute("gain"), 12.0 / 18.0, 1e-6)
        << "options apply after the loaded state";
    EXPECT_EQ(saved->getDoubleAttribute("satenable", -1.0), 0.0);

    folder.getChildFile("bad.xml").replaceWithText("<Other/>");
    const auto bad = runTool({"tone.wav", "--load-state", "bad.xml"}, folder);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.output.contains("not a PluginState document")) << bad.output;
}

TEST_F(RenderToolFixture, PresetsStartTheSettingsAndOptionsOverrideThem)
{
    const auto list = runTool({"--list-presets"}, folder);
    EXPECT_EQ(list.exitCode, 0);
    for (const auto& preset : factory_presets::all)
        EXPECT_TRUE(list.output.contains(preset.name)) << list.output;

    writeAudioFile(file("tone.wav"), sine(2, 4800, 48000.0, 440.0, -6.0), 48000.0);
    const auto run =
        runTool({"tone.wav", "--preset", "drum BUS", "--threshold", "-6", "--json", "r.json"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("preset:         Drum bus")) << run.output;
    const auto report = juce::JSON::parse(file("r.json"))["files"][0];
    EXPECT_EQ(report["preset"].toString(), "Drum bus");
    const auto& drumBus = *factory_presets::find("Drum bus");
    const auto& settings = report["settings"];
    EXPECT_FLOAT_EQ((float) (double) settings["thresholdDb"], -6.0f) << "the option given wins";
    EXPECT_FLOAT_EQ((float) (double) settings["gainDb"], drumBus.gainDb);
    EXPECT_FLOAT_EQ((float) (double) settings["positiveDrive"], drumBus.positiveDrive);
    EXPECT_FLOAT_EQ((float) (double) settings["negativeDrive"], drumBus.negativeDrive);
    EXPECT_EQ((bool) settings["saturate"], drumBus.saturate);
}

TEST_F(RenderToolFixture, VersionNamesTheToolAndItsLibraries)
{
    const auto run = runTool({"--version"}, folder);
    EXPECT_EQ(run.exitCode, 0);
    for (const auto* part : {"ostrel-render (Ostrel Zorozir) ", "JUCE v", "libsndfile-", "libebur128-"})
        EXPECT_TRUE(run.output.contains(part)) << run.output;
}
