// --delta: what the clipper takes away, written beside the output, lined up with it.
#include <gtest/gtest.h>

#include "PolyphaseOversampler.h"
#include "RenderToolFixture.h"

using namespace render_tool_testing;

namespace
{
/** The input through the oversampler's filters with nothing between, lined up the way the tool
    lines up its output (the whole samples of the latency removed). */
juce::AudioBuffer<float> filteredInput(const juce::AudioBuffer<float>& input)
{
    PolyphaseOversampler oversampler;
    const auto latency = (int) oversampler.getLatencyInSamples();
    const auto total = input.getNumSamples() + latency;
    oversampler.prepare(input.getNumChannels(), total);
    juce::AudioBuffer<float> padded(input.getNumChannels(), total);
    padded.clear();
    for (int c = 0; c < input.getNumChannels(); ++c)
        padded.copyFrom(c, 0, input, c, 0, input.getNumSamples());
    oversampler.processSamplesUp(padded.getArrayOfReadPointers(), padded.getNumChannels(), total);
    oversampler.processSamplesDown(padded.getArrayOfWritePointers(), padded.getNumChannels());

    juce::AudioBuffer<float> aligned(input.getNumChannels(), input.getNumSamples());
    for (int c = 0; c < input.getNumChannels(); ++c)
        aligned.copyFrom(c, 0, padded, c, latency, input.getNumSamples());
    return aligned;
}
} // namespace

TEST_F(RenderToolFixture, TheDifferenceAndTheOutputAddUpToTheFilteredInput)
{
    const auto input = sine(2, 24000, 48000.0, 220.0, 4.0);
    writeAudioFile(file("hot.wav"), input, 48000.0);

    const auto run = runTool(
        {"hot.wav", "--threshold", "-6", "--float", "--delta", "hot-delta.wav", "--json", "r.json"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("  difference:     " + file("hot-delta.wav").getFullPathName() + "\n"))
        << run.output;
    EXPECT_EQ(juce::JSON::parse(file("r.json"))["files"][0]["deltaFile"].toString(),
              file("hot-delta.wav").getFullPathName());

    const auto output = readAudioFile(file("hot-zorozir.wav"));
    const auto difference = readAudioFile(file("hot-delta.wav"));
    ASSERT_EQ(difference.getNumChannels(), 2);
    ASSERT_EQ(difference.getNumSamples(), input.getNumSamples());
    const auto expected = filteredInput(input);
    float largestError = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largestError =
                std::max(largestError, std::abs(output.getSample(c, i) + difference.getSample(c, i) -
                                                expected.getSample(c, i)));
    EXPECT_LT(largestError, 1.0e-6f);
    // A sine 10 dB over the threshold loses a good part of itself.
    EXPECT_GT(difference.getMagnitude(0, difference.getNumSamples()), 0.5f);
}

TEST_F(RenderToolFixture, TheDifferenceTakesTheOutputsFormatAndABatchWritesOnePerFile)
{
    writeAudioFile(file("a.wav"), sine(2, 9600, 48000.0, 440.0, 0.0), 48000.0);
    writeAudioFile(file("b.flac"), sine(1, 7000, 44100.0, 440.0, -1.0), 44100.0, "flac");
    const auto run = runTool(
        {"a.wav", "b.flac", "-o", "renders", "--format", "flac", "--threshold", "-8", "--delta", "removed"},
        folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const struct
    {
        const char* name;
        int channels, frames;
    } expected[] = {{"removed/a-zorozir-delta.flac", 2, 9600}, {"removed/b-zorozir-delta.flac", 1, 7000}};
    for (const auto& e : expected)
    {
        const auto difference = readAudioFile(file(e.name));
        EXPECT_EQ(difference.getNumChannels(), e.channels) << e.name;
        EXPECT_EQ(difference.getNumSamples(), e.frames) << e.name;
        EXPECT_GT(difference.getMagnitude(0, difference.getNumSamples()), 0.05f) << e.name;
    }

    // One file named in another format than the output's is refused before anything is written.
    const auto mismatch = runTool({"a.wav", "-o", "out.flac", "--delta", "d.wav"}, folder);
    EXPECT_EQ(mismatch.exitCode, 2) << mismatch.output;
    EXPECT_TRUE(mismatch.output.contains("--delta is written in the output's format: name it NAME.flac"))
        << mismatch.output;
    EXPECT_FALSE(file("out.flac").exists());

    // Nor may it replace the input.
    const auto overInput = runTool({"a.wav", "-o", "out.wav", "--delta", "a.wav"}, folder);
    EXPECT_NE(overInput.exitCode, 0) << overInput.output;
    EXPECT_EQ(readAudioFile(file("a.wav")).getNumSamples(), 9600);
}
