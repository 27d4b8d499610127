// Delivering to a spec: --ceiling met as delivered (decoded, for the lossy formats), with
// --target-lufs found together, the impossible pair refused, albums sharing one gain and one
// trim, --deliver's published targets, and --rate. Every figure is libebur128's, read from the
// file written.
#include <gtest/gtest.h>

#include <ebur128.h>

#include "RenderToolFixture.h"
#include "SndfileTestFiles.h"

using namespace render_tool_testing;

namespace
{
constexpr double rate = 48000.0;

struct Delivered
{
    double integratedLufs = -HUGE_VAL, truePeakDbtp = -HUGE_VAL;
    int sampleRate = 0;
};

/** libebur128's figures of files as written (decoded by libsndfile), together as one programme. */
Delivered measure(const std::vector<juce::File>& files)
{
    std::vector<ebur128_state*> states;
    Delivered figures;
    for (const auto& file : files)
    {
        const auto read = sndfile_testing::readFile(file);
        EXPECT_GT(read.info.frames, 0) << file.getFullPathName();
        if (read.info.frames == 0)
            continue;
        figures.sampleRate = read.info.samplerate;
        auto* state = ebur128_init((unsigned) read.info.channels, (unsigned long) read.info.samplerate,
                                   EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
        std::vector<float> interleaved((size_t) (read.audio.getNumSamples() * read.info.channels));
        for (int i = 0; i < read.audio.getNumSamples(); ++i)
            for (int c = 0; c < read.info.channels; ++c)
                interleaved[(size_t) (i * read.info.channels + c)] = read.audio.getSample(c, i);
        ebur128_add_frames_float(state, interleaved.data(), (size_t) read.audio.getNumSamples());
        for (int c = 0; c < read.info.channels; ++c)
        {
            double peak = 0.0;
            ebur128_true_peak(state, (unsigned) c, &peak);
            figures.truePeakDbtp = std::max(figures.truePeakDbtp, 20.0 * std::log10(peak));
        }
        states.push_back(state);
    }
    if (!states.empty())
        ebur128_loudness_global_multiple(states.data(), states.size(), &figures.integratedLufs);
    for (auto* state : states)
        ebur128_destroy(&state);
    return figures;
}

Delivered measure(const juce::File& file)
{
    return measure(std::vector<juce::File>{file});
}

/** A hot master, 8 s of stereo: tones and noise bursts whose inter-sample peaks pass full scale,
    the loudest at peakDb. The same every time (a fixed seed). */
juce::AudioBuffer<float> master(double peakDb, int seconds = 8)
{
    const auto frames = (int) rate * seconds;
    juce::AudioBuffer<float> audio(2, frames);
    juce::Random random(1234);
    const auto scale = std::pow(10.0, peakDb / 20.0);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        const auto beat = std::fmod(t, 0.5);
        const auto kick = std::exp(-beat * 30.0) * std::sin(juce::MathConstants<double>::twoPi * 55.0 * t);
        const auto tone = 0.35 * std::sin(juce::MathConstants<double>::twoPi * 11025.0 * t + 0.7);
        for (int c = 0; c < 2; ++c)
        {
            const auto noise = (random.nextDouble() * 2.0 - 1.0) * 0.25 * std::exp(-beat * 8.0);
            audio.setSample(c, i, (float) (scale * (0.55 * kick + tone + noise) / 1.15));
        }
    }
    return audio;
}

juce::var jsonEntry(const juce::File& report, int index = 0)
{
    return juce::JSON::parse(report)["files"][index];
}
} // namespace

TEST_F(RenderToolFixture, TheCeilingIsMetAsDeliveredInEveryFormat)
{
    writeAudioFile(file("hot.wav"), master(0.0), rate);
    writeAudioFile(file("quiet.wav"), sine(2, 4 * (int) rate, rate, 997.0, -12.0), rate);
    for (const auto* extension : {"wav", "flac", "mp3", "ogg", "opus"})
    {
        const auto output = juce::String("hot-out.") + extension;
        const auto run = runTool({"hot.wav", "-o", output, "--ceiling", "-1", "--json", "hot.json"}, folder);
        ASSERT_EQ(run.exitCode, 0) << extension << ": " << run.output;
        const auto delivered = measure(file(output));
        EXPECT_LE(delivered.truePeakDbtp, -1.0) << extension;
        EXPECT_GE(delivered.truePeakDbtp, -1.1) << extension << ": where the trim acts it lands close";
        const auto entry = jsonEntry(file("hot.json"));
        EXPECT_LT((double) entry["trimDb"], -0.5) << extension;
        EXPECT_EQ((double) entry["ceilingDbtp"], -1.0);
        EXPECT_NEAR((double) entry["outputLoudness"]["truePeakDbtp"], delivered.truePeakDbtp, 0.01)
            << extension;
        EXPECT_TRUE(run.output.contains(" after the clipper, for the -1.0 dBTP ceiling (")) << run.output;

        // A quiet master keeps its level: the same file as without a ceiling.
        const auto quiet = juce::String("quiet-out.") + extension;
        const auto plain = juce::String("plain.") + extension;
        ASSERT_EQ(runTool({"quiet.wav", "-o", quiet, "--ceiling", "-1", "--json", "q.json"}, folder).exitCode,
                  0);
        ASSERT_EQ(runTool({"quiet.wav", "-o", plain}, folder).exitCode, 0);
        EXPECT_EQ((double) jsonEntry(file("q.json"))["trimDb"], 0.0) << extension;
        EXPECT_NEAR(measure(file(quiet)).truePeakDbtp, measure(file(plain)).truePeakDbtp, 1.0e-6)
            << extension;
    }
}

TEST_F(RenderToolFixture, ATargetAndACeilingAreMetTogether)
{
    // A target 3 LU above the master's own loudness: the gain drives the clipper into full scale,
    // and the trim takes the true peak back under the ceiling.
    writeAudioFile(file("hot.wav"), master(-3.0), rate);
    ASSERT_EQ(runTool({"hot.wav", "-o", "plain.wav", "--json", "plain.json"}, folder).exitCode, 0);
    const auto target =
        std::round((double) jsonEntry(file("plain.json"))["outputLoudness"]["integratedLufs"]) + 3.0;
    for (const auto* output : {"loud.wav", "loud.mp3"})
    {
        const auto run = runTool({"hot.wav", "-o", output, "--target-lufs", juce::String(target), "--ceiling",
                                  "-1", "--json", "r.json"},
                                 folder);
        ASSERT_EQ(run.exitCode, 0) << output << ": " << run.output;
        const auto delivered = measure(file(output));
        EXPECT_NEAR(delivered.integratedLufs, target, 0.1) << output;
        EXPECT_LE(delivered.truePeakDbtp, -1.0) << output;
        const auto entry = jsonEntry(file("r.json"));
        EXPECT_TRUE((bool) entry["target"]["reached"]);
        EXPECT_LT((double) entry["trimDb"], 0.0) << output << ": the clipper and the trim share the work";
        EXPECT_GE((int) entry["passes"], 3) << output;
    }
}

TEST_F(RenderToolFixture, ALossyDeliveryIsOnTargetAsItDecodes)
{
    // Vorbis takes about 0.2 LU off white noise: measured on the trials alone, the delivery would
    // miss the target. The loudness as decoded is the one that must be within it.
    juce::AudioBuffer<float> noise(2, 8 * (int) rate);
    juce::Random random(99);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample(c, i, 0.2f * (random.nextFloat() * 2.0f - 1.0f));
    writeAudioFile(file("noise.wav"), noise, rate);
    for (const auto& options : {juce::StringArray{}, juce::StringArray{"--ceiling", "-1"}})
    {
        auto arguments =
            juce::StringArray{"noise.wav", "-o", "noise.ogg", "--target-lufs", "-14", "--json", "n.json"};
        arguments.addArray(options);
        const auto run = runTool(arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto delivered = measure(file("noise.ogg"));
        EXPECT_NEAR(delivered.integratedLufs, -14.0, 0.1) << options.joinIntoString(" ");
        if (options.contains("--ceiling"))
            EXPECT_LE(delivered.truePeakDbtp, -1.0);
        const auto entry = jsonEntry(file("n.json"));
        EXPECT_TRUE((bool) entry["target"]["reached"]);
        EXPECT_NEAR((double) entry["outputLoudness"]["integratedLufs"], delivered.integratedLufs, 0.01);
    }
}

TEST_F(RenderToolFixture, ADeliveryPlayedBackFromItsChosenTrialIsTheProcessorsOutputToTheBit)
{
    // --plot keeps the processor in the final pass; without it the output is what the chosen trial
    // captured, played back with the trim. Both must give the same file and the same figures.
    writeAudioFile(file("hot.wav"), master(-3.0), rate);
    for (const auto* bits : {"24", "32f"})
    {
        const juce::StringArray delivery{"hot.wav", "--target-lufs", "-7",  "--ceiling", "-1", "--bits",
                                         bits,      "--dither",      "none"};
        auto replayed = delivery, rendered = delivery;
        replayed.addArray({"-o", "replayed.wav", "--json", "replayed.json"});
        rendered.addArray({"-o", "rendered.wav", "--json", "rendered.json", "--plot", "p.png"});
        ASSERT_EQ(runTool(replayed, folder).exitCode, 0) << bits;
        ASSERT_EQ(runTool(rendered, folder).exitCode, 0) << bits;
        EXPECT_TRUE(file("replayed.wav").hasIdenticalContentTo(file("rendered.wav"))) << bits;

        const auto fromTrials = jsonEntry(file("replayed.json")),
                   fromRender = jsonEntry(file("rendered.json"));
        EXPECT_LT((double) fromTrials["trimDb"], 0.0) << bits << ": the trim acts";
        EXPECT_EQ((int) fromTrials["passes"], (int) fromRender["passes"] - 1)
            << bits << ": no pass for the output";
        for (const auto* figure :
             {"framesRead", "latencySamples", "clippedShare", "pluginMeterIntegratedLufs"})
            EXPECT_EQ(fromTrials[figure].toString(), fromRender[figure].toString()) << bits << " " << figure;
        for (const auto* side : {"inputLoudness", "outputLoudness"})
            for (const auto* figure : {"integratedLufs", "loudnessRangeLu", "truePeakDbtp", "samplePeakDbfs"})
                EXPECT_NEAR((double) fromTrials[side][figure], (double) fromRender[side][figure], 1.0e-6)
                    << bits << " " << side << " " << figure;
        EXPECT_EQ(listing(folder).joinIntoString(" ").indexOf(".ostrel-render-"), -1) << "no capture left";
    }
}

TEST_F(RenderToolFixture, ATargetTooLoudForTheCeilingFailsWithTheLoudestItReachesAndWritesNothing)
{
    writeAudioFile(file("hot.wav"), master(-3.0), rate);
    const auto run = runTool({"hot.wav", "-o", "out.wav", "--target-lufs", "-2", "--ceiling", "-6"}, folder);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.output.startsWith("ostrel-render: the loudness target -2.0 LUFS cannot be met under the "
                                      "-6.0 dBTP ceiling: the loudest it reaches under it is "))
        << run.output;
    EXPECT_EQ(run.output.trim().indexOfChar('\n'), -1) << "one line: " << run.output;
    const auto loudest =
        run.output.fromFirstOccurrenceOf("reaches under it is ", false, false).getDoubleValue();
    EXPECT_LT(loudest, -2.0);
    EXPECT_GT(loudest, -12.0);
    EXPECT_EQ(listing(folder), juce::StringArray{"hot.wav"}) << "nothing written, no temporary file left";
}

TEST_F(RenderToolFixture, AnAlbumSharesOneGainAndOneTrim)
{
    // Three tracks at different loudness: the album keeps their distances.
    for (const auto& [name, peakDb] :
         {std::pair{"single.wav", 0.0}, {"mid.wav", -6.0}, {"ballad.wav", -14.0}})
        writeAudioFile(file(name), master(peakDb, 4), rate);
    const juce::StringArray tracks{"single.wav", "mid.wav", "ballad.wav"};
    std::vector<juce::File> outputs;
    for (const auto& name : {"out/single-zorozir.wav", "out/mid-zorozir.wav", "out/ballad-zorozir.wav"})
        outputs.push_back(file(name));

    auto arguments = tracks;
    arguments.addArray(
        {"-o", "out", "--album", "--target-lufs", "-12", "--ceiling", "-1", "--json", "a.json"});
    const auto run = runTool(arguments, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto json = juce::JSON::parse(file("a.json"));
    const auto album = json["album"];
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ((double) json["files"][i]["settings"]["gainDb"], (double) album["gainDb"]) << i;
        EXPECT_EQ((double) json["files"][i]["trimDb"], (double) album["trimDb"]) << i;
        EXPECT_TRUE((bool) json["files"][i]["levelsFromAlbum"]);
    }
    const auto together = measure(outputs);
    EXPECT_NEAR(together.integratedLufs, -12.0, 0.1) << "the album as one programme";
    EXPECT_NEAR((double) album["integratedLufs"], together.integratedLufs, 0.05);
    EXPECT_LE(together.truePeakDbtp, -1.0);
    const auto single = measure(outputs[0]).integratedLufs, ballad = measure(outputs[2]).integratedLufs;
    EXPECT_GT(single - ballad, 8.0) << "the ballad stays quieter than the single";
    EXPECT_TRUE(run.output.contains("album:            as one programme, target -12.0 LUFS reached"))
        << run.output;

    // Anchored on the loudest track, that track is at the target.
    arguments.addArray({"--album-anchor", "loudest"});
    ASSERT_EQ(runTool(arguments, folder).exitCode, 0);
    EXPECT_NEAR(measure(outputs[0]).integratedLufs, -12.0, 0.1);
    EXPECT_EQ(juce::JSON::parse(file("a.json"))["album"]["loudestFile"].toString(), "single.wav");
}

TEST_F(RenderToolFixture, DeliverStartsFromThePublishedTargetAndOptionsOverrideIt)
{
    writeAudioFile(file("hot.wav"), master(-3.0), rate);
    const auto run = runTool({"hot.wav", "-o", "s.wav", "--deliver", "Spotify", "--json", "s.json"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto entry = jsonEntry(file("s.json"));
    EXPECT_EQ((double) entry["target"]["lufs"], -14.0);
    EXPECT_EQ((double) entry["ceilingDbtp"], -1.0);
    EXPECT_NEAR(measure(file("s.wav")).integratedLufs, -14.0, 0.1);

    ASSERT_EQ(
        runTool({"hot.wav", "-o", "a.wav", "--deliver", "spotify", "--ceiling", "-2", "--json", "a.json"},
                folder)
            .exitCode,
        0);
    entry = jsonEntry(file("a.json"));
    EXPECT_EQ((double) entry["target"]["lufs"], -14.0);
    EXPECT_EQ((double) entry["ceilingDbtp"], -2.0);

    const auto list = runTool({"--list-deliveries"}, folder);
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.output.contains("spotify")) << list.output;
}

TEST_F(RenderToolFixture, RateResamplesBeforeTheClipper)
{
    writeAudioFile(file("cd.wav"), master(0.0, 2), 44100.0);
    const auto run =
        runTool({"cd.wav", "-o", "hd.wav", "--rate", "96000", "--ceiling", "-1", "--json", "r.json"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto delivered = measure(file("hd.wav"));
    EXPECT_EQ(delivered.sampleRate, 96000);
    EXPECT_LE(delivered.truePeakDbtp, -1.0) << "the ceiling holds at the rate delivered";
    EXPECT_EQ(sndfile_testing::readFile(file("hd.wav")).info.frames,
              std::lround(2 * rate * 96000.0 / 44100.0));
    EXPECT_TRUE(run.output.contains("resampled from 44100 Hz to 96000 Hz before the clipper (--rate)"))
        << run.output;
    EXPECT_FALSE((bool) jsonEntry(file("r.json"))["rateChosenForFormat"]);
}
