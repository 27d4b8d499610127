#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "AudioFileOpener.h"
#include "BufferSource.h"
#include "RenderToolFixture.h"
#include "ResampledSource.h"
#include "SndfileTestFiles.h"

/* ResampledSource against sox's `rate -v`, run as a process on the same WAV files. Debian's sox
   14.4.2 does not call libsoxr: its rate effect is the code libsoxr grew from, with a very-high
   quality filter of its own design (170 dB, flat to 93.1% of the band, against libsoxr VHQ's
   28 bits, flat to 91.3%). Far from the band's edge the two agree to float rounding; near it the
   filters differ, so a sweep is compared below an edge frequency and its whole-band figure is
   only printed. */

namespace
{
enum class Signal
{
    sine,
    sweep
};

struct ResamplerCase
{
    const char* name;
    Signal signal;
    double frequency; // Hz, of a sine
    int inRate;
    int outRate;
    double comparedBelowHz; // a sweep is compared with sox where it lies below this
    double residualLimitDb; // RMS of (ours - sox), relative to the test signal's RMS
};

const ResamplerCase resamplerCases[] = {
    {"sine_997Hz_44k1_to_48k", Signal::sine, 997.0, 44100, 48000, 0.0, -140.0},
    {"sine_997Hz_96k_to_44k1", Signal::sine, 997.0, 96000, 44100, 0.0, -140.0},
    {"sweep_44k1_to_48k", Signal::sweep, 0.0, 44100, 48000, 12000.0, -140.0},
    {"sweep_96k_to_44k1", Signal::sweep, 0.0, 96000, 44100, 12000.0, -140.0},
    {"sine_30kHz_96k_to_44k1", Signal::sine, 30000.0, 96000, 44100, 0.0, -140.0},
};

const double amplitude = std::pow(10.0, -1.0 / 20.0); // full scale minus 1 dB
const double signalRms = amplitude / std::sqrt(2.0);
constexpr double signalSeconds = 2.0;
constexpr double fadeSeconds = 0.01; // raised-cosine fades, so that neither end is a click
constexpr double lowestSweepHz = 20.0;
constexpr double highestSweepShare = 0.98; // of the input's Nyquist frequency

double decibels(double ratio)
{
    return 20.0 * std::log10(juce::jmax(ratio, 1.0e-20));
}

/** ln(highest / lowest frequency) of a sweep at a rate. */
double sweepSpan(int rate)
{
    return std::log(highestSweepShare * rate / 2.0 / lowestSweepHz);
}

/** round(frames * outRate / inRate), halves up. */
juce::int64 expectedLength(juce::int64 frames, int inRate, int outRate)
{
    return (frames * outRate * 2 + inRate) / (inRate * 2);
}

juce::AudioBuffer<float> testSignal(const ResamplerCase& c)
{
    const auto frames = (int) (signalSeconds * c.inRate) + 17; // not a whole number of output frames
    const auto span = sweepSpan(c.inRate);
    juce::AudioBuffer<float> audio(1, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = (double) i / c.inRate;
        // A logarithmic sweep's phase: the integral of lowestSweepHz * exp(t / signalSeconds * span).
        const auto cycles = c.signal == Signal::sine ? c.frequency * t
                                                     : lowestSweepHz * signalSeconds / span *
                                                           (std::exp(t / signalSeconds * span) - 1.0);
        const auto fromEdge = juce::jmin(t, (double) (frames - 1 - i) / c.inRate);
        const auto fade = fromEdge < fadeSeconds
                              ? 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * fromEdge / fadeSeconds)
                              : 1.0;
        audio.setSample(0, i,
                        (float) (amplitude * fade * std::sin(juce::MathConstants<double>::twoPi * cycles)));
    }
    return audio;
}

/** The first output frame past the part of a sweep below a frequency. */
int sweepFrameAt(const ResamplerCase& c, double frequency)
{
    return (int) (signalSeconds * std::log(frequency / lowestSweepHz) / sweepSpan(c.inRate) * c.outRate);
}

/** All a source delivers, read numFrames at a time; every read but the last must be full. */
juce::AudioBuffer<float> readAll(FrameSource& source, int numFrames)
{
    std::vector<std::vector<float>> channels((size_t) source.numChannels());
    juce::AudioBuffer<float> piece(source.numChannels(), numFrames);
    for (;;)
    {
        const auto got = source.read(piece, numFrames);
        EXPECT_GE(got, 0);
        if (got <= 0)
            break;
        for (size_t channel = 0; channel < channels.size(); ++channel)
            channels[channel].insert(channels[channel].end(), piece.getReadPointer((int) channel),
                                     piece.getReadPointer((int) channel) + got);
        if (got < numFrames)
        {
            EXPECT_EQ(source.read(piece, numFrames), 0) << "a short read only at the end";
            break;
        }
    }
    juce::AudioBuffer<float> all((int) channels.size(), channels.empty() ? 0 : (int) channels[0].size());
    for (size_t channel = 0; channel < channels.size(); ++channel)
        all.copyFrom((int) channel, 0, channels[channel].data(), all.getNumSamples());
    return all;
}

juce::AudioBuffer<float> resample(const juce::AudioBuffer<float>& audio, int inRate, int outRate,
                                  int numFrames)
{
    ResampledSource source(std::make_unique<BufferSource>(audio, inRate), outRate);
    EXPECT_TRUE(source.error().isEmpty()) << source.error();
    return readAll(source, numFrames);
}

double rmsDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
    {
        const auto d = (double) a.getSample(0, i) - (double) b.getSample(0, i);
        sum += d * d;
    }
    return std::sqrt(sum / juce::jmax(1, end - start));
}

struct SineFit
{
    double amplitude = 0.0;
    double residualRms = 0.0; // what is left once the fitted sine is removed
};

/** The least-squares sine at a known frequency in frames [start, end). */
SineFit fitSine(const juce::AudioBuffer<float>& audio, double frequency, double rate, int start, int end)
{
    const auto step = juce::MathConstants<double>::twoPi * frequency / rate;
    double cc = 0.0, ss = 0.0, cs = 0.0, xc = 0.0, xs = 0.0;
    for (int i = start; i < end; ++i)
    {
        const auto c = std::cos(step * i), s = std::sin(step * i), x = (double) audio.getSample(0, i);
        cc += c * c, ss += s * s, cs += c * s, xc += x * c, xs += x * s;
    }
    const auto determinant = cc * ss - cs * cs;
    const auto a = (xc * ss - xs * cs) / determinant, b = (xs * cc - xc * cs) / determinant;
    double residual = 0.0;
    for (int i = start; i < end; ++i)
    {
        const auto r = (double) audio.getSample(0, i) - a * std::cos(step * i) - b * std::sin(step * i);
        residual += r * r;
    }
    return {std::hypot(a, b), std::sqrt(residual / (end - start))};
}

/** sox as found on the PATH, or a file that does not exist. */
juce::File soxProgram()
{
    for (const auto& folder :
         juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", {}))
        if (folder.isNotEmpty() && juce::File(folder).getChildFile("sox").existsAsFile())
            return juce::File(folder).getChildFile("sox");
    return {};
}

void PrintTo(const ResamplerCase& c, std::ostream* stream)
{
    *stream << c.name;
}

struct ResamplerTest : render_tool_testing::RenderToolFixture, ::testing::WithParamInterface<ResamplerCase>
{
    /** sox's `rate -v` from one 32-bit float WAV to another, without dither. */
    juce::AudioBuffer<float> soxResample(const juce::File& sox, const juce::File& input, int outRate)
    {
        const auto output = file("sox.wav");
        juce::ChildProcess process;
        const juce::StringArray command{sox.getFullPathName(),
                                        "-D",
                                        "-V1",
                                        input.getFullPathName(),
                                        "-e",
                                        "floating-point",
                                        "-b",
                                        "32",
                                        output.getFullPathName(),
                                        "rate",
                                        "-v",
                                        juce::String(outRate)};
        if (!process.start(command))
        {
            ADD_FAILURE() << "sox did not start";
            return {};
        }
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        EXPECT_EQ(process.getExitCode(), 0u) << text;
        const auto result = sndfile_testing::readFile(output);
        EXPECT_EQ(result.info.samplerate, outRate);
        return result.audio;
    }
};

TEST_P(ResamplerTest, MatchesSoxAndKeepsTheBand)
{
    const auto& c = GetParam();
    const auto input = testSignal(c);
    const auto wav = file("input.wav");
    ASSERT_TRUE(folder.isDirectory());
    ASSERT_TRUE(sndfile_testing::writeFile(wav, input, c.inRate, SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    const auto sox = soxProgram();
    ASSERT_TRUE(sox.existsAsFile()) << "sox is not installed: the resampler is checked against it "
                                       "(scripts/setup.sh installs it)";
    const auto reference = soxResample(sox, wav, c.outRate);
    juce::String openError;
    auto opened = openAudioFile(wav.getFullPathName().toStdString(), openError);
    ASSERT_NE(opened, nullptr) << openError;
    ResampledSource source(std::move(opened), c.outRate);
    ASSERT_TRUE(source.error().isEmpty()) << source.error();
    const auto ours = readAll(source, 1000);

    const auto frames = expectedLength(input.getNumSamples(), c.inRate, c.outRate);
    EXPECT_EQ(source.sampleRate(), c.outRate);
    EXPECT_EQ(source.declaredFrames(), frames);
    ASSERT_EQ(ours.getNumSamples(), frames);
    ASSERT_EQ(reference.getNumSamples(), frames) << "sox's length";

    const auto wholeResidualDb = decibels(rmsDifference(ours, reference, 0, (int) frames) / signalRms);
    auto comparedEnd = (int) frames;
    if (c.signal == Signal::sweep)
        comparedEnd = sweepFrameAt(c, c.comparedBelowHz);
    const auto residualDb = decibels(rmsDifference(ours, reference, 0, comparedEnd) / signalRms);
    EXPECT_LT(residualDb, c.residualLimitDb);

    // A sine's level and what else comes out, past the fades and the filter's settling.
    juce::String levelText = "-", otherText = "-";
    if (c.signal == Signal::sine)
    {
        const auto settled = (int) (0.05 * c.outRate);
        if (c.frequency < 0.45 * c.outRate)
        {
            const auto fit = fitSine(ours, c.frequency, c.outRate, settled, (int) frames - settled);
            const auto levelDb = decibels(fit.amplitude / amplitude);
            const auto otherDb = decibels(fit.residualRms / signalRms);
            levelText = juce::String(levelDb, 5);
            otherText = juce::String(otherDb, 1);
            EXPECT_NEAR(levelDb, 0.0, 0.01) << "passband level";
            EXPECT_LT(otherDb, -140.0) << "all but the sine";
        }
        else
        {
            // The tone's alias in dBFS, away from the fades, whose spread reaches into the band.
            const auto otherDb = decibels(ours.getMagnitude(0, settled, (int) frames - 2 * settled));
            otherText = juce::String(otherDb, 1) + " dBFS";
            EXPECT_LT(otherDb, -140.0) << "a tone above the new Nyquist frequency must not alias";
        }
    }
    // The figures, a row per case: the residual against sox (below the sweep's edge frequency,
    // and over the whole output), the sine's level error, and what else comes out (everything
    // but the fitted sine, or the alias of a tone above the new Nyquist frequency).
    static bool headerPrinted = false;
    if (!std::exchange(headerPrinted, true))
        std::printf("%-24s %8s %12s %12s %12s %16s\n", "case", "frames", "vs sox (dB)", "whole (dB)",
                    "level (dB)", "other (dB)");
    std::printf("%-24s %8lld %12.1f %12.1f %12s %16s\n", c.name, (long long) frames, residualDb,
                wholeResidualDb, levelText.toRawUTF8(), otherText.toRawUTF8());
}

INSTANTIATE_TEST_SUITE_P(Resampling, ResamplerTest, ::testing::ValuesIn(resamplerCases),
                         [](const ::testing::TestParamInfo<ResamplerCase>& info) { return info.param.name; });

TEST_F(ResamplerTest, LengthIsTheInputsScaledAndRoundedHalfUp)
{
    // 160, 480 and 800 frames from 96 to 44.1 kHz end on a half (73.5, 220.5, 367.5).
    for (const auto& [inRate, outRate] :
         {std::pair{44100, 48000}, {96000, 44100}, {48000, 8000}, {8000, 192000}})
        for (const int frames : {0, 1, 7, 160, 480, 800, 4096, 44101})
        {
            SCOPED_TRACE(juce::String(frames) + " frames, " + juce::String(inRate) + " -> " +
                         juce::String(outRate));
            juce::AudioBuffer<float> audio(2, frames);
            audio.clear();
            ResampledSource source(std::make_unique<BufferSource>(audio, inRate), outRate);
            EXPECT_EQ(source.declaredFrames(), expectedLength(frames, inRate, outRate));
            EXPECT_EQ(source.framesPresent(), source.declaredFrames());
            EXPECT_EQ(readAll(source, 333).getNumSamples(), expectedLength(frames, inRate, outRate));
        }
}

TEST_F(ResamplerTest, ClickStaysInPlace)
{
    for (const auto& [inRate, outRate] : {std::pair{44100, 48000}, {96000, 44100}, {48000, 44100}})
        for (const int at : {0, 1, 1000, 12345})
        {
            SCOPED_TRACE(juce::String(at) + ", " + juce::String(inRate) + " -> " + juce::String(outRate));
            juce::AudioBuffer<float> audio(1, 20000);
            audio.clear();
            audio.setSample(0, at, 1.0f);
            const auto out = resample(audio, inRate, outRate, 512);
            int peak = 0;
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (std::abs(out.getSample(0, i)) > std::abs(out.getSample(0, peak)))
                    peak = i;
            EXPECT_LE(std::abs(peak - (double) at * outRate / inRate), 1.0);
        }
}

TEST_F(ResamplerTest, RewindGivesTheSameFramesOnEveryChannel)
{
    // Three different channels, read in pieces of other sizes after the rewind.
    const int frames = 100003;
    juce::AudioBuffer<float> audio(3, frames);
    juce::Random random(7);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample(0, i, 0.5f * (float) std::sin(0.01 * i));
        audio.setSample(1, i, random.nextFloat() - 0.5f);
        audio.setSample(2, i, i % 10007 == 0 ? 1.0f : 0.0f);
    }
    ResampledSource source(std::make_unique<BufferSource>(audio, 96000), 44100);
    ASSERT_EQ(source.numChannels(), 3);
    const auto first = readAll(source, 1000);
    ASSERT_TRUE(source.rewind());
    const auto second = readAll(source, 4097);
    ASSERT_EQ(first.getNumSamples(), expectedLength(frames, 96000, 44100));
    ASSERT_EQ(second.getNumSamples(), first.getNumSamples());
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(std::memcmp(first.getReadPointer(channel), second.getReadPointer(channel),
                              sizeof(float) * (size_t) first.getNumSamples()),
                  0)
            << "channel " << channel;

    // Each channel as it comes out alone.
    juce::AudioBuffer<float> noise(1, frames);
    noise.copyFrom(0, 0, audio, 1, 0, frames);
    const auto alone = resample(noise, 96000, 44100, 777);
    ASSERT_EQ(alone.getNumSamples(), first.getNumSamples());
    EXPECT_EQ(std::memcmp(alone.getReadPointer(0), first.getReadPointer(1),
                          sizeof(float) * (size_t) alone.getNumSamples()),
              0);
}

TEST_F(ResamplerTest, ARateLibsoxrRefusesIsAnError)
{
    juce::AudioBuffer<float> audio(1, 100);
    audio.clear();
    ResampledSource source(std::make_unique<BufferSource>(audio, 44100), 0.0);
    EXPECT_TRUE(source.error().startsWith("cannot resample from 44100 Hz to 0 Hz: ")) << source.error();
    juce::AudioBuffer<float> piece(1, 10);
    EXPECT_EQ(source.read(piece, 10), 0);
    EXPECT_FALSE(source.rewind());
}
} // namespace
