// ostrel-render: runs audio files through the clipper without a host.
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "DemoSignal.h"
#include "OfflineRenderer.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
int fail(const juce::String& message, int status = 1)
{
    std::cerr << "ostrel-render: " << message << std::endl;
    return status;
}

void setRanged(OstrelZorozirAudioProcessor& processor, const char* id, float ranged)
{
    auto& parameter = processor.state.getParameter(id);
    parameter.setValueNotifyingHost(parameter.normalise(ranged));
}

/** A progress bar on stderr, only when stderr is a terminal. */
class ProgressBar
{
public:
    ProgressBar()
        : enabled(isatty(STDERR_FILENO) != 0)
    {
    }

    void show(double fraction)
    {
        const auto percent = juce::jlimit(0, 100, (int) (fraction * 100.0));
        if (!enabled || percent == lastPercent)
            return;
        lastPercent = percent;
        constexpr int width = 40;
        const auto filled = percent * width / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string((size_t) filled, '#').c_str(),
                     std::string((size_t) (width - filled), '.').c_str(), percent);
        std::fflush(stderr);
    }

    void finish()
    {
        if (enabled && lastPercent >= 0)
            std::fprintf(stderr, "\r%60s\r", "");
    }

private:
    bool enabled;
    int lastPercent = -1;
};

bool applyLayout(OstrelZorozirAudioProcessor& processor, int numChannels)
{
    const auto set = numChannels <= 2 ? juce::AudioChannelSet::canonicalChannelSet(numChannels)
                                      : juce::AudioChannelSet::discreteChannels(numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return processor.setBusesLayout(layout);
}

juce::String describeLevel(float value, const char* unit)
{
    return value <= -300.0f ? juce::String("-inf ") + unit : juce::String(value, 2) + " " + unit;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
              bool floatOutput)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), floatOutput ? 32 : 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    juce::String error;
    const auto parsed = RenderOptions::parse(arguments, error);
    if (!parsed)
        return fail(error, 2);
    auto options = *parsed;
    if (options.showHelp)
    {
        std::cout << RenderOptions::usage();
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::AudioBuffer<float> input;
    double sampleRate = 48000.0;
    juce::String inputName;

    if (options.input == juce::File())
    {
        input = makeDemoSignal(sampleRate);
        inputName = "built-in demo signal";
        if (options.output == juce::File())
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile("ostrel-zorozir-demo.wav");
    }
    else
    {
        if (!options.input.existsAsFile())
            return fail("cannot read " + options.input.getFullPathName() + ": no such file");

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(options.input));
        if (reader == nullptr)
            return fail("cannot read " + options.input.getFullPathName() + ": not a WAV, FLAC or AIFF file");
        if (reader->numChannels < 1 || reader->sampleRate <= 0.0 || reader->lengthInSamples > (1LL << 31) - 1)
            return fail("cannot read " + options.input.getFullPathName() +
                        ": unsupported channel count, rate or length");

        sampleRate = reader->sampleRate;
        input.setSize((int) reader->numChannels, (int) reader->lengthInSamples);
        if (!reader->read(&input, 0, (int) reader->lengthInSamples, 0, true, true))
            return fail("cannot read " + options.input.getFullPathName() + ": the audio data is damaged");
        inputName = options.input.getFileName();
        if (options.output == juce::File())
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile(
                options.input.getFileNameWithoutExtension() + "-zorozir.wav");
    }

    if (options.output == options.input)
        return fail("the output would overwrite the input: " + options.output.getFullPathName(), 2);

    OstrelZorozirAudioProcessor processor;
    if (!applyLayout(processor, input.getNumChannels()))
        return fail("the plug-in does not take " + juce::String(input.getNumChannels()) + " channels");

    if (options.loadState != juce::File())
    {
        auto document = juce::XmlDocument::parse(options.loadState);
        if (document == nullptr || !document->hasTagName("PluginState"))
            return fail("cannot load state from " + options.loadState.getFullPathName() +
                        ": not a PluginState document");
        processor.state.updateStateFromXML(document.get(), false);
    }

    if (options.thresholdDb)
        setRanged(processor, parameters::threshold.id, *options.thresholdDb);
    if (options.gainDb)
        setRanged(processor, parameters::gain.id, *options.gainDb);
    if (options.positiveDrive)
        setRanged(processor, parameters::positive.id, *options.positiveDrive);
    if (options.negativeDrive)
        setRanged(processor, parameters::negative.id, *options.negativeDrive);
    if (options.saturate)
        setRanged(processor, parameters::saturate.id, *options.saturate ? 1.0f : 0.0f);

    ProgressBar progressBar;
    juce::AudioBuffer<float> output;
    const auto report = renderOffline(processor, input, sampleRate, options.blockSize, output,
                                      [&](double fraction) { progressBar.show(fraction); });
    progressBar.finish();

    if (!writeWav(options.output, output, sampleRate, options.floatOutput))
        return fail("cannot write " + options.output.getFullPathName());

    if (options.saveState != juce::File())
    {
        std::unique_ptr<juce::XmlElement> document(processor.state.convertStateToXml(false));
        if (!document->writeTo(options.saveState))
            return fail("cannot write state to " + options.saveState.getFullPathName());
    }

    auto text = [&](const char* id)
    {
        auto& p = processor.state.getParameter(id);
        return p.getText(p.getValue(), 100);
    };

    std::cout << "Ostrel Zorozir render\n"
              << "  input:     " << inputName << " (" << input.getNumChannels() << " ch, " << sampleRate
              << " Hz, " << juce::String(input.getNumSamples() / sampleRate, 2) << " s)\n"
              << "  settings:  threshold " << text(parameters::threshold.id) << ", gain "
              << text(parameters::gain.id) << ", positive " << text(parameters::positive.id) << ", negative "
              << text(parameters::negative.id) << ", saturate " << text(parameters::saturate.id) << "\n"
              << "  latency:   " << report.latencySamples << " samples, removed\n"
              << "  peak:      input " << describeLevel(report.inputPeakDb, "dBFS") << ", output "
              << describeLevel(report.outputPeakDb, "dBFS") << "\n"
              << "  loudness:  input " << describeLevel(report.inputLoudness, "LUFS") << ", output "
              << describeLevel(report.outputLoudness, "LUFS") << "\n"
              << "  clipped:   " << juce::String(report.clippedShare * 100.0, 2)
              << " % of samples above the threshold after drive and gain\n"
              << "  written:   " << options.output.getFullPathName() << " ("
              << (options.floatOutput ? "32-bit float" : "24-bit") << " WAV)" << std::endl;
    return 0;
}
