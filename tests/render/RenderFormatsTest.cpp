// The formats studios hand over, in, and the deliverables, out: every format libsndfile reads is
// rendered, and the output's format, bits, dither and metadata are what was asked for.
#include <gtest/gtest.h>

#include "ProgrammeMeter.h"
#include "RenderToolFixture.h"
#include "SndfileTestFiles.h"

using namespace render_tool_testing;
using namespace sndfile_testing;

namespace
{
constexpr int rate = 48000; // Opus takes 48 kHz and a few lower rates only

double rmsOf(const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += (double) audio.getSample(c, i) * audio.getSample(c, i);
    return std::sqrt(sum / juce::jmax(1, audio.getNumChannels() * audio.getNumSamples()));
}

int majorOf(int format)
{
    const auto major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAVEX ? SF_FORMAT_WAV : major; // 24-bit and wider WAV is extensible
}
} // namespace

TEST_F(RenderToolFixture, EveryFormatLibsndfileReadsIsRendered)
{
    struct Case
    {
        const char* name;
        int format, channels;
    };
    const Case cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2},
        {"f64.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1},
        {"ima-adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2},
        {"six.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 6},
        {"s24.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 2},
        {"s24.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2},
        {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},
        {"f32.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2},
        {"s24.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 2},
        {"s24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(writeFile(file(c.name), sine(c.channels, rate / 2, rate, 440.0, -12.0), rate, c.format))
            << c.name;
        const auto input = readFile(file(c.name));

        const auto run = runTool({c.name, "-o", "out.wav", "--bits", "32f"}, folder);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.output;
        const auto output = readFile(file("out.wav"));
        EXPECT_EQ(output.info.channels, c.channels) << c.name;
        EXPECT_EQ(output.info.samplerate, rate) << c.name;
        EXPECT_EQ(output.info.frames, input.info.frames) << c.name << ": every frame read comes out";
        // A sine 12 dB below the threshold passes nearly as it is, through a lossy codec too.
        EXPECT_NEAR(juce::Decibels::gainToDecibels(rmsOf(output.audio)),
                    juce::Decibels::gainToDecibels(rmsOf(input.audio)), 0.5)
            << c.name;
        file("out.wav").deleteFile();
    }
}

TEST_F(RenderToolFixture, OutputFormatFollowsTheNameOrTheFormatOption)
{
    writeAudioFile(file("in.wav"), sine(2, 4800, rate, 440.0, -6.0), rate);
    writeAudioFile(file("other.wav"), sine(1, 4800, rate, 220.0, -6.0), rate);
    struct Case
    {
        juce::StringArray arguments;
        const char* written;
        int format;
        const char* described;
    };
    const Case cases[] = {
        {{"in.wav", "-o", "a.wav"}, "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "24-bit WAV, TPDF dither"},
        {{"in.wav", "-o", "b.flac", "--bits", "16"},
         "b.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
         "16-bit FLAC"},
        {{"in.wav", "-o", "c.aif", "--bits", "32"},
         "c.aif",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_32,
         "32-bit AIFF"},
        {{"in.wav", "-o", "d.w64", "--float"},
         "d.w64",
         SF_FORMAT_W64 | SF_FORMAT_FLOAT,
         "32-bit float Wave64"},
        {{"in.wav", "-o", "e.audio", "--format", "flac"},
         "e.audio",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         "FLAC"},
        {{"in.wav", "other.wav", "-o", "batch", "--format", "aiff", "--dither", "none"},
         "batch/other-zorozir.aiff",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
         "24-bit AIFF"},
    };
    for (const auto& c : cases)
    {
        const auto run = runTool(c.arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << c.arguments.joinIntoString(" ") << ": " << run.output;
        const auto written = readFile(file(c.written));
        EXPECT_EQ(majorOf(written.info.format), c.format & SF_FORMAT_TYPEMASK) << c.written;
        EXPECT_EQ(written.info.format & SF_FORMAT_SUBMASK, c.format & SF_FORMAT_SUBMASK) << c.written;
        if (!c.arguments.contains("batch")) // a batch prints a table
        {
            EXPECT_TRUE(run.output.contains(c.described)) << run.output;
        }
    }
}

TEST_F(RenderToolFixture, IntegerOutputIsDitheredUnlessAskedNotTo)
{
    // Digital silence: dither shows as noise of at most one LSB; without it silence stays silent.
    juce::AudioBuffer<float> silence(2, 9600);
    silence.clear();
    writeAudioFile(file("silence.wav"), silence, rate);
    ASSERT_EQ(
        runTool({"silence.wav", "-o", "dithered.wav", "--bits", "16", "--json", "r.json"}, folder).exitCode,
        0);
    ASSERT_EQ(
        runTool({"silence.wav", "-o", "plain.wav", "--bits", "16", "--dither", "none"}, folder).exitCode, 0);
    const auto dithered = readFile(file("dithered.wav")).audio;
    const auto plain = readFile(file("plain.wav")).audio;
    EXPECT_GT(dithered.getMagnitude(0, dithered.getNumSamples()), 0.5f / 32768.0f);
    EXPECT_LE(dithered.getMagnitude(0, dithered.getNumSamples()), 1.0f / 32768.0f);
    EXPECT_EQ(plain.getMagnitude(0, plain.getNumSamples()), 0.0f);
    EXPECT_EQ(juce::JSON::parse(file("r.json"))["files"][0]["outputFormat"]["dither"], juce::var("tpdf"));

    // Without dither, each sample is the float render rounded to the nearest step.
    writeAudioFile(file("tone.wav"), sine(1, 9600, rate, 1000.0, -3.0), rate);
    ASSERT_EQ(runTool({"tone.wav", "-o", "float.wav", "--bits", "32f"}, folder).exitCode, 0);
    ASSERT_EQ(runTool({"tone.wav", "-o", "rounded.wav", "--bits", "16", "--dither", "none"}, folder).exitCode,
              0);
    const auto exact = readFile(file("float.wav")).audio;
    const auto rounded = readFile(file("rounded.wav")).audio;
    ASSERT_EQ(rounded.getNumSamples(), exact.getNumSamples());
    for (int i = 0; i < exact.getNumSamples(); ++i)
    {
        const auto expected = juce::jlimit(-32768.0f, 32767.0f, std::round(exact.getSample(0, i) * 32768.0f));
        ASSERT_EQ(rounded.getSample(0, i) * 32768.0f, expected) << "sample " << i;
    }
}

TEST_F(RenderToolFixture, MetadataPassesToFormatsThatHoldIt)
{
    const std::map<int, std::string> strings{{SF_STR_TITLE, "Night Drive"}, {SF_STR_ARTIST, "The Ostrels"}};
    ASSERT_TRUE(writeFile(file("tagged.wav"), sine(2, 4800, rate, 440.0, -6.0), rate,
                          SF_FORMAT_WAV | SF_FORMAT_PCM_24, strings));
    ASSERT_TRUE(writeFile(file("tagged.flac"), sine(2, 4800, rate, 440.0, -6.0), rate,
                          SF_FORMAT_FLAC | SF_FORMAT_PCM_16, strings));
    const std::pair<const char*, const char*> renders[] = {
        {"tagged.wav", "out.flac"}, {"tagged.wav", "out.aiff"}, {"tagged.flac", "out.wav"}};
    for (const auto& [input, output] : renders)
    {
        ASSERT_EQ(runTool({input, "-o", output}, folder).exitCode, 0) << output;
        const auto written = readFile(file(output));
        for (const auto& [field, text] : strings)
            EXPECT_EQ(written.strings.count(field) ? written.strings.at(field) : "", text) << output;
    }
}

TEST_F(RenderToolFixture, LossyOutputsAreEncodedAndMeasuredAsDecoded)
{
    // The built-in demo: transients driven into the clipper, so the output sits at full scale,
    // where encoding overshoots, and its shape tells one lag from another.
    ASSERT_EQ(runTool({"-o", "rendered.wav", "--float"}, folder).exitCode, 0);
    const auto rendered = readFile(file("rendered.wav"));

    // The lag, in samples, at which the decoded audio best matches the render: found roughly on a
    // short stretch, then exactly on four seconds (a short stretch of coarse Opus can be a sample
    // off).
    auto bestLag = [&](const juce::AudioBuffer<float>& decoded)
    {
        auto bestWithin = [&](int low, int high, int length)
        {
            int best = low;
            double bestSum = -1.0e300;
            for (int lag = low; lag <= high; ++lag)
            {
                double sum = 0.0;
                for (int i = rate; i < rate + length; ++i)
                    sum += (double) rendered.audio.getSample(0, i) * decoded.getSample(0, i + lag);
                if (sum > bestSum)
                    std::tie(best, bestSum) = std::pair{lag, sum};
            }
            return best;
        };
        const auto rough = bestWithin(-1200, 1200, 8192);
        return bestWithin(rough - 3, rough + 3, 4 * rate);
    };

    struct Case
    {
        juce::StringArray arguments;
        const char* written;
        int format;
        const char* described;
    };
    const Case cases[] = {
        {{"-o", "out.mp3"},
         "out.mp3",
         SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
         "MP3, quality 10 of 10, 32"},
        {{"-o", "out.ogg"}, "out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis, quality 8 of 10"},
        {{"-o", "out.opus"}, "out.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Opus, quality 5 of 10"},
        {{"-o", "delivery", "--format", "opus", "--quality", "2"},
         "delivery",
         SF_FORMAT_OGG | SF_FORMAT_OPUS,
         "Opus, quality 2 of 10"},
    };
    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        arguments.addArray({"--json", "report.json"});
        const auto run = runTool(arguments, folder);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains(c.described)) << run.output;
        EXPECT_TRUE(run.output.contains("output measured as decoded")) << run.output;

        const auto decoded = readFile(file(c.written));
        EXPECT_EQ(decoded.info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format) << c.written;
        EXPECT_EQ(decoded.info.frames, rendered.info.frames)
            << c.written << ": the encoder's delay is left out";
        EXPECT_EQ(bestLag(decoded.audio), 0) << c.written;

        // The report's output figures are the decoded file's.
        ProgrammeMeter meter(decoded.info.channels, decoded.info.samplerate);
        meter.add(decoded.audio, 0, decoded.audio.getNumSamples());
        const auto expected = meter.result();
        const auto json = juce::JSON::parse(file("report.json"));
        const auto& report = json["files"][0];
        EXPECT_EQ(report["outputMeasuredAs"].toString(), "decoded");
        EXPECT_NEAR((double) report["outputLoudness"]["truePeakDbtp"], expected.truePeakDbtp, 1.0e-9)
            << c.written;
        EXPECT_NEAR((double) report["outputLoudness"]["integratedLufs"], expected.integratedLufs, 1.0e-9)
            << c.written;
    }
}

TEST_F(RenderToolFixture, ABatchOfLossyOutputsNamesEachByItsFormatAndResamplesRatesItCannotHold)
{
    writeAudioFile(file("studio.wav"), sine(2, 4800, rate, 440.0, -6.0), rate);
    writeAudioFile(file("cd.wav"), sine(2, 4410, 44100, 440.0, -6.0), 44100);
    const auto run =
        runTool({"studio.wav", "cd.wav", "-o", "out", "--format", "opus", "--json", "r.json"}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const auto* name : {"out/studio-zorozir.opus", "out/cd-zorozir.opus"})
    {
        const auto written = readFile(file(name));
        EXPECT_EQ(written.info.format & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK),
                  SF_FORMAT_OGG | SF_FORMAT_OPUS);
        EXPECT_EQ(written.info.samplerate, 48000) << name;
        EXPECT_NEAR((double) written.info.frames, 4800.0, 1.0) << name << ": 0.1 s at either rate";
    }
    const auto json = juce::JSON::parse(file("r.json"));
    EXPECT_FALSE(json["files"][0].hasProperty("resampledFrom")) << "48 kHz needs no resampling";
    EXPECT_EQ((double) json["files"][1]["resampledFrom"], 44100.0);
    EXPECT_TRUE((bool) json["files"][1]["rateChosenForFormat"]);
    EXPECT_EQ((double) json["files"][1]["sampleRate"], 48000.0);

    const auto one = runTool({"cd.wav", "-o", "one.opus"}, folder);
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_TRUE(one.output.contains("  rate:           resampled from 44100 Hz to 48000 Hz before the "
                                    "clipper, the nearest rate Opus holds\n"))
        << one.output;
}

TEST_F(RenderToolFixture, AnOpusFileEndsAsItsAudioDoes)
{
    // A last 20 ms frame of 900 samples, whose look-ahead takes a second packet to flush: that
    // packet must carry silence, not the frame's samples over again, or the programme's silent
    // ending sounds a burst.
    const int frames = rate + 900, silentEnding = 600;
    auto input = sine(2, frames, rate, 440.0, -12.0);
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        input.clear(channel, frames - silentEnding, silentEnding);
    writeAudioFile(file("in.wav"), input, rate);
    const auto run = runTool({"in.wav", "-o", "out.opus"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto written = readFile(file("out.opus"));
    ASSERT_EQ(written.info.frames, frames);
    float endingPeak = 0.0f;
    for (int channel = 0; channel < written.audio.getNumChannels(); ++channel)
        endingPeak = juce::jmax(endingPeak, written.audio.getMagnitude(channel, frames - 200, 200));
    EXPECT_LT(juce::Decibels::gainToDecibels(endingPeak), -50.0f);
}
