// A delivery to -14 LUFS under a -1 dBTP ceiling, as a user runs it: the render tool (a clipper,
// the gain search for the target and a trim for the ceiling) against ffmpeg's loudnorm in its two
// passes (a measuring pass, then a linear gain where the ceiling allows it and its limiter where it
// does not), to 24-bit WAV and to 320 kbps MP3, each as processes on the same synthesised master,
// in interleaved rounds. ffmpeg's CPU time is the sum of its two passes. Ratios of medians.
//
//   delivery_benchmark [--minutes N] [--rounds N] [--folder DIR] [--keep] [--without-ceiling]
//   (defaults: 2 minutes, 5 rounds, the temp folder; --without-ceiling runs the render tool with
//   --target-lufs alone, which shows what meeting the ceiling costs)
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ProcessMeasurement.h"

using namespace process_measurement;

namespace
{
constexpr double sampleRate = 44100.0;
const std::string targetLufs = "-14";
const std::string ceilingDbtp = "-1";

/** A master with transients: drums, bass, a chord and a noise bed at about -15.5 LUFS, its samples
    peaking just below full scale and its true peak about 16 dB above its loudness, so that at
    -14 LUFS the ceiling has work to do. */
float programmeSample(int channel, juce::int64 n, juce::Random& random)
{
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto t = (double) n / sampleRate;
    const auto sinceBeat = std::fmod(t, 0.5);
    const auto sinceBackbeat = std::fmod(t + 0.5, 1.0);
    const auto kick = 0.5 * std::exp(-sinceBeat * 14.0) *
                      std::sin(twoPi * (55.0 + 60.0 * std::exp(-sinceBeat * 30.0)) * sinceBeat);
    const auto snare = 0.3 * std::exp(-sinceBackbeat * 25.0) * (random.nextDouble() * 2.0 - 1.0);
    const auto hat = 0.07 * std::exp(-std::fmod(t + 0.25, 0.5) * 60.0) * (random.nextDouble() * 2.0 - 1.0);
    const auto bass = 0.14 * std::sin(twoPi * 55.0 * t);
    const auto chord = 0.06 * (std::sin(twoPi * 440.0 * t) + std::sin(twoPi * 554.37 * t + channel) +
                               std::sin(twoPi * 659.26 * t));
    const auto bed = 0.024 * (random.nextDouble() * 2.0 - 1.0);
    return (float) (kick + bass + chord + bed + (channel == 0 ? snare + hat : 0.8 * snare - hat));
}

/** What loudnorm's measuring pass prints as JSON, as the text the second pass takes back. */
struct LoudnormMeasurement
{
    std::string integrated, truePeak, range, threshold, offset;
};

/** The JSON object at the end of loudnorm's output, when each figure it must hold is a finite
    number. */
std::optional<LoudnormMeasurement> parseLoudnormOutput(const juce::String& errors)
{
    const auto object = errors.fromLastOccurrenceOf("{", true, false).upToLastOccurrenceOf("}", true, false);
    const auto json = juce::JSON::parse(object);
    if (!json.isObject())
        return std::nullopt;

    const auto figure = [&](const char* key) -> std::optional<std::string>
    {
        const auto text = json.getProperty(key, {}).toString().trim().toStdString();
        char* end = nullptr;
        const auto value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
            return std::nullopt;
        return text;
    };
    const auto integrated = figure("input_i"), truePeak = figure("input_tp"), range = figure("input_lra"),
               threshold = figure("input_thresh"), offset = figure("target_offset");
    if (!integrated || !truePeak || !range || !threshold || !offset)
        return std::nullopt;
    return LoudnormMeasurement{*integrated, *truePeak, *range, *threshold, *offset};
}

std::string loudnormTarget()
{
    return "loudnorm=I=" + targetLufs + ":TP=" + ceilingDbtp + ":LRA=11";
}

std::vector<std::string> loudnormMeasuringPass(const std::string& input)
{
    return {"ffmpeg",
            "-nostdin",
            "-hide_banner",
            "-nostats",
            "-i",
            input,
            "-af",
            loudnormTarget() + ":print_format=json",
            "-f",
            "null",
            "-"};
}

/** ffmpeg's measuring pass on a file; nothing when it fails or prints no figures. */
std::optional<LoudnormMeasurement> measureWithLoudnorm(const std::string& file, const std::string& errorsFile,
                                                       Measurement& run)
{
    run = runProcessWritingErrorsTo(loudnormMeasuringPass(file), errorsFile);
    if (!run.succeeded)
        return std::nullopt;
    return parseLoudnormOutput(juce::File(errorsFile).loadFileAsString());
}

std::vector<std::string> loudnormSecondPass(const std::string& input, const LoudnormMeasurement& measured,
                                            const std::vector<std::string>& encoding,
                                            const std::string& output)
{
    std::vector<std::string> command{
        "ffmpeg",
        "-nostdin",
        "-hide_banner",
        "-nostats",
        "-y",
        "-i",
        input,
        "-af",
        loudnormTarget() + ":measured_I=" + measured.integrated + ":measured_TP=" + measured.truePeak +
            ":measured_LRA=" + measured.range + ":measured_thresh=" + measured.threshold +
            ":offset=" + measured.offset + ":linear=true",
        "-ar",
        std::to_string((int) sampleRate)};
    command.insert(command.end(), encoding.begin(), encoding.end());
    command.push_back(output);
    return command;
}

/** Both of ffmpeg's passes for one delivery, their times summed: the input measured afresh, as a
    user's script would for each delivery. */
Measurement loudnormTwoPasses(const std::string& input, const std::vector<std::string>& encoding,
                              const std::string& output, const std::string& errorsFile)
{
    Measurement total;
    const auto measured = measureWithLoudnorm(input, errorsFile, total);
    if (!measured)
    {
        total.succeeded = false;
        return total;
    }
    const auto secondPass = runProcess(loudnormSecondPass(input, *measured, encoding, output));
    total.seconds += secondPass.seconds;
    total.cpuSeconds += secondPass.cpuSeconds;
    total.peakMegabytes = juce::jmax(total.peakMegabytes, secondPass.peakMegabytes);
    total.succeeded = secondPass.succeeded;
    return total;
}

std::string loadAverage()
{
    const auto figures = juce::StringArray::fromTokens(juce::File("/proc/loadavg").loadFileAsString(), true);
    return (figures[0] + " (1 min), " + figures[1] + " (5 min), " + figures[2] + " (15 min)").toStdString();
}
} // namespace

int main(int argc, char** argv)
{
    const juce::StringArray arguments(argv + 1, argc - 1);
    const auto valueOf = [&](const char* option, const juce::String& fallback)
    {
        const auto at = arguments.indexOf(option);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    const auto minutes = valueOf("--minutes", "2").getDoubleValue();
    const auto rounds = juce::jmax(1, valueOf("--rounds", "5").getIntValue());
    const auto withCeiling = !arguments.contains("--without-ceiling");
    const auto parent = juce::File(
        valueOf("--folder", juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName()));
    const auto folder = parent.getNonexistentChildFile("ostrel-delivery-benchmark", "");
    if (!folder.createDirectory())
        return 1;
    const auto path = [&](const char* name)
    { return folder.getChildFile(name).getFullPathName().toStdString(); };

    const auto* const inputName = "master.wav";
    const auto input = path(inputName);
    std::printf("synthesising %.1f minutes of stereo 44.1 kHz audio in %s\n", minutes,
                folder.getFullPathName().toRawUTF8());
    std::fflush(stdout);
    if (!writeProgramme(juce::File(input), sampleRate, minutes, programmeSample))
        return 1;

    const auto ours = [&](const std::string& output)
    {
        std::vector<std::string> command{OSTREL_RENDER_TOOL, input,     "-o", output,
                                         "--target-lufs",    targetLufs};
        if (withCeiling)
            command.insert(command.end(), {"--ceiling", ceilingDbtp});
        return command;
    };
    const std::vector<std::string> wav{"-c:a", "pcm_s24le"};
    const std::vector<std::string> mp3{"-c:a", "libmp3lame", "-b:a", "320k"};
    const auto errorsFile = path("loudnorm.txt");

    struct Delivery
    {
        const char* name;
        const char* output;
        std::function<Measurement(const std::string& output)> run;
        std::vector<double> seconds, cpu;
    };
    std::vector<Delivery> deliveries{
        {"ours, WAV",
         "ours.wav",
         [&](const std::string& output) { return runProcess(ours(output)); },
         {},
         {}},
        {"ffmpeg two-pass loudnorm, WAV",
         "ffmpeg.wav",
         [&](const std::string& output) { return loudnormTwoPasses(input, wav, output, errorsFile); },
         {},
         {}},
        {"ours, MP3",
         "ours.mp3",
         [&](const std::string& output) { return runProcess(ours(output)); },
         {},
         {}},
        {"ffmpeg two-pass loudnorm, MP3",
         "ffmpeg.mp3",
         [&](const std::string& output) { return loudnormTwoPasses(input, mp3, output, errorsFile); },
         {},
         {}}};

    bool allSucceeded = true;
    std::printf("%-34s %4s %10s %10s\n", "process", "run", "wall s", "cpu s");
    for (int round = 0; round < rounds; ++round)
        for (auto& delivery : deliveries)
        {
            const auto run = delivery.run(path(delivery.output));
            allSucceeded = allSucceeded && run.succeeded;
            delivery.seconds.push_back(run.seconds);
            delivery.cpu.push_back(run.cpuSeconds);
            std::printf("%-34s %4d %10.2f %10.2f%s\n", delivery.name, round + 1, run.seconds, run.cpuSeconds,
                        run.succeeded ? "" : "  FAILED");
            std::fflush(stdout);
        }

    // The input and what each delivered, measured alike: the outputs should all sit at the target
    // and under the ceiling, or the times compare different work.
    std::printf("as loudnorm measures them:");
    std::vector<const char*> files{inputName};
    for (const auto& delivery : deliveries)
        files.push_back(delivery.output);
    for (const auto* file : files)
    {
        Measurement run;
        if (const auto measured = measureWithLoudnorm(path(file), errorsFile, run))
            std::printf(" %s %s LUFS %s dBTP;", file, measured->integrated.c_str(),
                        measured->truePeak.c_str());
        else
            std::printf(" %s not measured;", file);
    }
    std::printf("\n");

    const auto oursOptions = "--target-lufs " + targetLufs + (withCeiling ? " --ceiling " + ceilingDbtp : "");
    std::printf("cpu seconds, medians (ours with %s):", oursOptions.c_str());
    for (const auto& delivery : deliveries)
        std::printf(" %s %.2f;", delivery.name, median(delivery.cpu));
    std::printf("\n");
    const auto length = juce::String(minutes, 1).toStdString() + " min stereo 44.1 kHz";
    printRatio("cpu time ours / ffmpeg two-pass loudnorm, 24-bit WAV, " + length,
               median(deliveries[0].cpu) / median(deliveries[1].cpu), false, 0.33);
    printRatio("cpu time ours / ffmpeg two-pass loudnorm, 320 kbps MP3, " + length,
               median(deliveries[2].cpu) / median(deliveries[3].cpu), false, 0.5);
    std::printf("load average at end: %s\n", loadAverage().c_str());

    if (!arguments.contains("--keep"))
        folder.deleteRecursively();
    return allSucceeded ? 0 : 1;
}
