#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <juce_audio_formats/juce_audio_formats.h>

/** The built render tool run as a process in a temporary folder, and the audio files it reads
    and writes. */
namespace render_tool_testing
{

struct ToolRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

/** The tool's command as shell words: the built tool, or what OSTREL_RENDER_COMMAND names, so that
    the same tests run another build of it (the Windows tool under Wine: "env ... wine TOOL.exe"). */
inline juce::String toolCommand()
{
    if (const auto* command = std::getenv("OSTREL_RENDER_COMMAND"); command != nullptr && *command != '\0')
        return command;
    return juce::String(OSTREL_RENDER_TOOL).quoted('\'');
}

/** Runs ostrel-render with the arguments (each passed as it is) in the folder; shellPrefix and
    shellSuffix go around the command line, for a test that needs the shell (a signal, a pipe). */
inline ToolRun runTool(const juce::StringArray& arguments, const juce::File& workingFolder,
                       const juce::String& shellPrefix = {}, const juce::String& shellSuffix = " 2>&1")
{
    juce::String line =
        "cd " + workingFolder.getFullPathName().quoted('\'') + " && " + shellPrefix + toolCommand();
    for (const auto& argument : arguments)
        line << " " << argument.replace("'", "'\\''").quoted('\'');

    juce::ChildProcess process;
    ToolRun run;
    if (!process.start(juce::StringArray{"/bin/sh", "-c", line + shellSuffix}))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Writes audio as "wav" (32-bit float), "wav16", "flac" (24-bit) or "aiff" (24-bit). */
inline void writeAudioFile(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                           const juce::String& kind = "wav")
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> format;
    int bits = 24;
    if (kind.startsWith("wav"))
    {
        format = std::make_unique<juce::WavAudioFormat>();
        bits = kind == "wav16" ? 16 : 32;
    }
    else if (kind == "flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format->createWriterFor(stream.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE(writer, nullptr) << kind;
    stream.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
}

inline juce::AudioBuffer<float> readAudioFile(const juce::File& file, double* rate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    if (rate != nullptr)
        *rate = reader->sampleRate;
    audio.setSize((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** A sine at a peak level in dBFS on every channel. */
inline juce::AudioBuffer<float> sine(int numChannels, int numSamples, double rate, double frequency,
                                     double peakDb, double phase = 0.0)
{
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    const auto amplitude = std::pow(10.0, peakDb / 20.0);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x =
            (float) (amplitude * std::sin(juce::MathConstants<double>::twoPi * frequency * i / rate + phase));
        for (int c = 0; c < numChannels; ++c)
            audio.setSample(c, i, x);
    }
    return audio;
}

/** A fresh temporary folder per test, removed afterwards. */
struct RenderToolFixture : ::testing::Test
{
    RenderToolFixture() { folder.createDirectory(); }
    ~RenderToolFixture() override { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    /** Names of what a folder holds, hidden ones included. */
    static juce::StringArray listing(const juce::File& where)
    {
        juce::StringArray names;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(where.getFullPathName().toStdString(), error))
            names.add(entry.path().filename().string());
        return names;
    }

    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("ostrel-render-test-" + juce::String::toHexString(juce::Random().nextInt64()));
};

} // namespace render_tool_testing
