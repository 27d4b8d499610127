/*
 * Runs the render tool as a separate process and judges it by its exit code, its printed text and
 * the files it leaves behind. The fixture gives each test a temporary folder that is also the
 * tool's working folder, so relative names on the command line resolve there. A test puts its
 * input files in that folder if it needs any, calls runTool, and then reads the results back with
 * readAudio or as XML.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "DemoSignal.h"
#include "RenderOptions.h"

namespace
{
struct ToolRun
{
    // Stays at -1 if the shell cannot be started, which no test mistakes for the 0, 1 or 2 it
    // expects.
    int exitCode = -1;
    juce::String output;
};

// Builds one shell line that changes folder and then starts the tool. Quotes are put around each
// part but nothing inside is escaped, so neither the folder nor an argument may contain a single
// quote.
ToolRun runTool(const juce::StringArray& arguments, const juce::File& workingFolder)
{
    juce::StringArray command{"/bin/sh", "-c"};
    juce::String line = "cd " + workingFolder.getFullPathName().quoted('\'') + " && " +
                        juce::String(OSTREL_RENDER_TOOL).quoted('\'');
    for (const auto& argument : arguments)
        line << " " << argument.quoted('\'');
    // The tool's stderr joins its stdout, so error messages can be checked in output too.
    command.add(line + " 2>&1");

    juce::ChildProcess process;
    ToolRun run;
    if (!process.start(command))
        return run;
    // Reading comes before waiting: a tool blocked on a full pipe would never finish. The 60 s
    // limit only starts once the output has ended.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// A failed ASSERT_ returns from this function only; the calling test carries on.
void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    // The writer takes over the stream and completes the file when it is destroyed at the end of
    // this function, before the tool runs. At 32 bits WAV samples are stored as floats, so they
    // are not rounded.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.release(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

// An unreadable file gives an empty buffer and leaves rate untouched; callers start it at 0.0 and
// compare sizes, so the failure shows there.
juce::AudioBuffer<float> readAudio(const juce::File& file, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    rate = reader->sampleRate;
    audio.setSize((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

struct RenderToolFixture : ::testing::Test
{
    RenderToolFixture() { folder.createDirectory(); }
    ~RenderToolFixture() override { folder.deleteRecursively(); }
    // Initialised before the constructor's body runs, so the path is set when the folder is
    // created. The random suffix keeps concurrent runs apart.
    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("ostrel-render-test-" + juce::String::toHexString(juce::Random().nextInt()));
};
} // namespace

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
    writeWav(folder.getChildFile("click.wav"), input, 44100.0);

    const auto run = runTool({"click.wav", "--saturate", "off", "--float"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    double rate = 0.0;
    const auto output = readAudio(folder.getChildFile("click-zorozir.wav"), rate);
    EXPECT_EQ(rate, 44100.0);
    ASSERT_EQ(output.getNumSamples(), length);
    ASSERT_EQ(output.getNumChannels(), 2);

    int peakIndex = 0;
    // Finds the largest departure from the plain tone rather than the largest sample. In the input
    // that is about 0.80 at the click (0.9 against a tone of about 0.096), so a delay left in the
    // output would move the index.
    for (int i = 0; i < length; ++i)
        if (std::abs(output.getSample(0, i) - 0.1f * std::sin(0.02f * (float) i)) >
            std::abs(output.getSample(0, peakIndex) - 0.1f * std::sin(0.02f * (float) peakIndex)))
            peakIndex = i;
    EXPECT_EQ(peakIndex, clickAt);
    // The tone changes by about 0.001 per sample here, so 0.01 forgives a small level error but
    // not a shift of, say, 20 samples.
    EXPECT_NEAR(output.getSample(1, 20000), input.getSample(1, 20000), 0.01f) << "the tail is lined up too";

    // 20 * log10(0.9) is -0.915, printed as -0.92.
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
    const auto output = readAudio(demo, rate);
    const auto reference = makeDemoSignal(48000.0);
    EXPECT_EQ(output.getNumSamples(), reference.getNumSamples());
    EXPECT_LE(output.getMagnitude(0, output.getNumSamples()), 1.0f);

    // The peak is taken from the raw demo signal, so the tool's input figure must not include the
    // 3 dB of --gain.
    const auto inputPeakDb = 20.0f * std::log10(reference.getMagnitude(0, reference.getNumSamples()));
    EXPECT_GT(inputPeakDb, 0.0f) << "the demo peaks above full scale";
    EXPECT_TRUE(run.output.contains("peak:      input " + juce::String(inputPeakDb, 2) + " dBFS"))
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
    // Mistakes in the arguments exit with 2, files that cannot be used with 1.
    const Case cases[] = {
        {{"--threshold", "3"}, 2, "--threshold takes a number from -10 to 0"},
        {{"--saturate", "maybe"}, 2, "--saturate takes on or off"},
        {{"--block", "0"}, 2, "--block takes a whole number"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--gain"}, 2, "--gain needs a value"},
        {{"missing.wav"}, 1, "no such file"},
        {{"noise.wav"}, 1, "not a WAV, FLAC or AIFF file"},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.arguments, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.joinIntoString(" ");
        EXPECT_TRUE(run.output.startsWith("ostrel-render: ")) << run.output;
        EXPECT_TRUE(run.output.contains(c.message)) << run.output;
        // Trimming drops the final newline, so one that remains means a second line.
        EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
    }

    const auto help = runTool({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: ostrel-render"));
}

TEST_F(RenderToolFixture, StateDocumentsInAndOut)
{
    // State values are proportions of each range: 0.4 of -10 to 0 dB is -6 dB.
    folder.getChildFile("in.xml").replaceWithText("<PluginState threshold=\"0.4\" satenable=\"0.0\"/>");
    const auto run = runTool({"--load-state", "in.xml", "--gain", "3", "--save-state", "out.xml"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("threshold -6.00 dB")) << run.output;
    EXPECT_TRUE(run.output.contains("saturate Off")) << run.output;

    auto saved = juce::parseXML(folder.getChildFile("out.xml"));
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->hasTagName("PluginState"));
    EXPECT_NEAR(saved->getDoubleAttribute("threshold"), 0.4, 1e-6);
    // 3 dB in a range of -9 to +9 is (3 + 9) / 18.
    EXPECT_NEAR(saved->getDoubleAttribute("gain"), 12.0 / 18.0, 1e-6)
        << "options apply after the loaded state";
    // The default of -1 makes a missing attribute fail instead of passing as 0.
    EXPECT_EQ(saved->getDoubleAttribute("satenable", -1.0), 0.0);

    folder.getChildFile("bad.xml").replaceWithText("<Other/>");
    const auto bad = runTool({"--load-state", "bad.xml"}, folder);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.output.contains("not a PluginState document")) << bad.output;
}
