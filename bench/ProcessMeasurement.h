#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

extern char** environ;

/** What the benchmarks that run whole programs as processes share: the programme they render,
    a measured run, and the medians and ratios they print. */
namespace process_measurement
{

struct Measurement
{
    double seconds = 0.0;    // wall-clock
    double cpuSeconds = 0.0; // user and system, all threads
    double peakMegabytes = 0.0;
    bool succeeded = false;
};

/** Runs a command (a path, or a name found on PATH), its output discarded and its errors (stderr)
    written to errorsFile, for a program that reports there what the caller needs to read (ffmpeg's
    filters print their measurements there). */
inline Measurement runProcessWritingErrorsTo(const std::vector<std::string>& command,
                                             const std::string& errorsFile)
{
    std::vector<char*> arguments;
    for (const auto& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    Measurement measurement;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    pid_t pid = 0;
    const auto spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return measurement;

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measurement.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    measurement.cpuSeconds = (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1.0e6 +
                             (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1.0e6;
    measurement.peakMegabytes = (double) usage.ru_maxrss / 1024.0;
    measurement.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measurement;
}

/** Runs a command (a path, or a name found on PATH), its output and errors discarded. */
inline Measurement runProcess(const std::vector<std::string>& command)
{
    return runProcessWritingErrorsTo(command, "/dev/null");
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

inline void printRatio(const std::string& label, double value, bool higherIsBetter, double target)
{
    const bool met = higherIsBetter ? value >= target : value <= target;
    std::printf("ratio %-70s %6.3f  (target %s %.2f: %s)\n", label.c_str(), value,
                higherIsBetter ? ">=" : "<=", target, met ? "met" : "MISSED");
}

/** One sample of a channel of a synthesised programme, at frame n. */
using ProgrammeSample = std::function<float(int channel, juce::int64 n, juce::Random& random)>;

/** Writes minutes of a stereo programme as 24-bit WAV, piece by piece, so that an hour of it
    needs no more memory than a minute. */
inline bool writeProgramme(const juce::File& file, double sampleRate, double minutes,
                           const ProgrammeSample& sample)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        stream != nullptr ? wav.createWriterFor(stream.get(), sampleRate, 2, 24, {}, 0) : nullptr);
    if (writer == nullptr)
        return false;
    stream.release();

    const auto total = (juce::int64)(minutes * 60.0 * sampleRate);
    juce::AudioBuffer<float> piece(2, 65536);
    juce::Random random(7);
    for (juce::int64 start = 0; start < total; start += piece.getNumSamples())
    {
        const auto count = (int) juce::jmin((juce::int64) piece.getNumSamples(), total - start);
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 2; ++channel)
                piece.setSample(channel, i, sample(channel, start + i, random));
        if (!writer->writeFromAudioSampleBuffer(piece, 0, count))
            return false;
    }
    return true;
}

} // namespace process_measurement
