// The render tool's peak resident memory and throughput on a long synthesised file, against the
// whole-file render it replaced (the programme, the work buffer and the output all in memory),
// each run as a process of its own, interleaved, with medians of the repetitions. A third run
// renders the whole file but measures it as the streaming tool does, which separates the cost of
// streaming from the cost of the fuller report.
//
//   render_benchmark [--minutes N] [--repetitions N] [--folder DIR]   (defaults: 60, 3, the temp folder)
#include <juce_events/juce_events.h>

#include "Ebu128LoudnessMeter.h"
#include "PluginProcessor.h"
#include "ProcessMeasurement.h"
#include "ProgrammeMeter.h"
#include "WholeBufferRender.h"

using namespace process_measurement;

namespace
{
constexpr double sampleRate = 48000.0;

/** Drums over a tone, peaking above full scale. */
float programmeSample(int channel, juce::int64 n, juce::Random& random)
{
    const auto t = (double) n / sampleRate;
    const auto sinceBeat = std::fmod(t, 0.5);
    const auto tone = 0.3 * std::sin(juce::MathConstants<double>::twoPi * 55.0 * t);
    const auto kick =
        1.3 * std::exp(-sinceBeat * 18.0) * std::sin(juce::MathConstants<double>::twoPi * 60.0 * sinceBeat);
    const auto hat = 0.2 * std::exp(-std::fmod(t + 0.25, 0.5) * 60.0) * (random.nextDouble() * 2.0 - 1.0);
    return (float) (channel == 0 ? tone + kick + hat : 0.95 * tone + kick - hat);
}

/** The render as the tool did it before streaming: everything in memory, measured as it was,
    or (sameReport) measured as the streaming tool measures now, to tell the cost of streaming
    from the cost of the fuller report. */
int renderWholeFile(const juce::File& input, const juce::File& output, bool sameReport)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(input));
    if (reader == nullptr)
        return 1;
    juce::AudioBuffer<float> programme((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&programme, 0, programme.getNumSamples(), 0, true, true);

    OstrelZorozirAudioProcessor processor;
    const auto rendered = renderWholeBuffer(processor, programme, reader->sampleRate, 512);

    const juce::AudioBuffer<float>& original = programme;
    for (const auto* audio : {&original, &rendered})
    {
        if (sameReport)
        {
            ProgrammeMeter meter(audio->getNumChannels(), reader->sampleRate);
            meter.add(*audio, 0, audio->getNumSamples());
            std::printf("%.2f LUFS, %.2f dBTP\n", meter.result().integratedLufs, meter.result().truePeakDbtp);
            continue;
        }
        Ebu128LoudnessMeter meter;
        meter.prepareToPlay(reader->sampleRate, audio->getNumChannels(), 512, 30);
        for (int start = 0; start < audio->getNumSamples(); start += 512)
            meter.processBlock(juce::AudioBuffer<float>(
                const_cast<float* const*>(audio->getArrayOfReadPointers()), audio->getNumChannels(), start,
                juce::jmin(512, audio->getNumSamples() - start)));
        std::printf("%.2f LUFS, peak %.4f\n", meter.getIntegratedLoudness(),
                    audio->getMagnitude(0, audio->getNumSamples()));
    }

    output.deleteFile();
    auto stream = output.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), reader->sampleRate, (unsigned int) rendered.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return 1;
    stream.release();
    return writer->writeFromAudioSampleBuffer(rendered, 0, rendered.getNumSamples()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const juce::StringArray arguments(argv + 1, argc - 1);
    if (arguments[0].startsWith("--whole-file-render") && arguments.size() == 3)
        return renderWholeFile(juce::File(arguments[1]), juce::File(arguments[2]),
                               arguments[0] == "--whole-file-render-same-report");

    const auto valueOf = [&](const char* option, const juce::String& fallback)
    {
        const auto at = arguments.indexOf(option);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    const auto minutes = valueOf("--minutes", "60").getDoubleValue();
    const auto repetitions = juce::jmax(1, valueOf("--repetitions", "3").getIntValue());
    const auto parent = juce::File(
        valueOf("--folder", juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName()));
    const auto folder = parent.getNonexistentChildFile("ostrel-render-benchmark", "");
    if (!folder.createDirectory())
        return 1;

    const auto input = folder.getChildFile("programme.wav");
    std::printf("synthesising %.0f minutes of stereo 48 kHz audio in %s\n", minutes,
                folder.getFullPathName().toRawUTF8());
    std::fflush(stdout);
    if (!writeProgramme(input, sampleRate, minutes, programmeSample))
        return 1;

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const std::vector<std::string> streaming{
        OSTREL_RENDER_TOOL,
        input.getFullPathName().toStdString(),
        "-o",
        folder.getChildFile("streamed.wav").getFullPathName().toStdString(),
        "--jobs",
        "1"};
    const std::vector<std::string> wholeFile{
        self.toStdString(), "--whole-file-render", input.getFullPathName().toStdString(),
        folder.getChildFile("whole.wav").getFullPathName().toStdString()};

    auto wholeFileSameReport = wholeFile;
    wholeFileSameReport[1] = "--whole-file-render-same-report";

    struct Variant
    {
        const char* name;
        std::vector<std::string> command;
        std::vector<double> seconds, cpu, memory;
    };
    std::vector<Variant> variants{{"streaming", streaming, {}, {}, {}},
                                  {"whole file", wholeFile, {}, {}, {}},
                                  {"whole, same report", wholeFileSameReport, {}, {}, {}}};
    bool allSucceeded = true;
    std::printf("%-20s %4s %10s %10s %12s\n", "render", "run", "wall s", "cpu s", "peak MB");
    for (int run = 0; run < repetitions; ++run)
        for (auto& variant : variants)
        {
            const auto measurement = runProcess(variant.command);
            allSucceeded = allSucceeded && measurement.succeeded;
            variant.seconds.push_back(measurement.seconds);
            variant.cpu.push_back(measurement.cpuSeconds);
            variant.memory.push_back(measurement.peakMegabytes);
            std::printf("%-20s %4d %10.1f %10.1f %12.1f%s\n", variant.name, run + 1, measurement.seconds,
                        measurement.cpuSeconds, measurement.peakMegabytes,
                        measurement.succeeded ? "" : "  FAILED");
            std::fflush(stdout);
        }

    const auto& streamed = variants[0];
    const auto& whole = variants[1];
    const auto& wholeSameReport = variants[2];
    const auto audioSeconds = minutes * 60.0;
    std::printf("throughput (audio seconds per second, medians): streaming %.1f, whole file %.1f, whole file "
                "with the same report %.1f\n",
                audioSeconds / median(streamed.seconds), audioSeconds / median(whole.seconds),
                audioSeconds / median(wholeSameReport.seconds));
    printRatio("peak resident memory of the streaming render, MB", median(streamed.memory), false, 100.0);
    printRatio("peak memory streaming / whole file", median(streamed.memory) / median(whole.memory), false,
               1.0);
    // The like-for-like figure: both renders measure what the tool reports. The whole-file render
    // with the plug-in meter's report alone shows what the standard report costs.
    printRatio("throughput streaming / whole file with the same report",
               median(wholeSameReport.seconds) / median(streamed.seconds), true, 1.0);
    std::printf("ratio %-58s %8.3f  (for information: the standard report's cost)\n",
                "throughput streaming / whole file, plug-in meter only",
                median(whole.seconds) / median(streamed.seconds));
    std::printf("ratio %-58s %8.3f  (for information: the standard report's cost)\n",
                "cpu time streaming / whole file (all threads)", median(streamed.cpu) / median(whole.cpu));

    folder.deleteRecursively();
    return allSucceeded ? 0 : 1;
}
