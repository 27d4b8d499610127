#include "RenderJob.h"

#include "AudioFileOpener.h"
#include "BufferSource.h"
#include "DemoSignal.h"
#include "LoudnessTargetSearch.h"
#include "PathChecks.h"
#include "PluginProcessor.h"
#include "RenderPicture.h"
#include "SafeOutputFile.h"
#include "SndfileSink.h"
#include "StreamingRender.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
constexpr double demoSampleRate = 48000.0;
constexpr float lowestGainDb = parameters::gain.minimum, highestGainDb = parameters::gain.maximum;

ParameterSnapshot snapshotOf(OstrelZorozirAudioProcessor& processor)
{
    auto& state = processor.state;
    auto text = [&](const char* id)
    {
        auto& parameter = state.getParameter(id);
        return parameter.getText(parameter.getValue(), 100);
    };

    ParameterSnapshot snapshot;
    snapshot.thresholdDb = state.getParameter(parameters::threshold.id).getRangedValue();
    snapshot.gainDb = state.getParameter(parameters::gain.id).getRangedValue();
    snapshot.positiveDrive = state.getParameter(parameters::positive.id).getRangedValue();
    snapshot.negativeDrive = state.getParameter(parameters::negative.id).getRangedValue();
    snapshot.saturate = state.getParameter(parameters::saturate.id).getRangedValue() != 0.0f;
    snapshot.description = "threshold " + text(parameters::threshold.id) + ", gain " +
                           text(parameters::gain.id) + ", positive " + text(parameters::positive.id) +
                           ", negative " + text(parameters::negative.id) + ", saturate " +
                           text(parameters::saturate.id);
    return snapshot;
}

juce::String describeShortfall(juce::int64 framesThere, juce::int64 declared)
{
    return "holds " + juce::String(framesThere) + " of the " + juce::String(declared) +
           " frames its header declares (the file is cut short)";
}

/** The system's reason when a write failed, else libsndfile's. */
juce::String whyNotWritten(const SafeOutputFile& output, const SndfileSink& sink)
{
    return !output.error().empty() ? juce::String(output.error()) : sink.error();
}

/** Progress over several passes through the file (loudness-target trials, then the render). */
struct PassProgress
{
    std::atomic<double>& fraction;
    double framesPerPass;
    int expectedPasses;
    int pass = 0;

    void update(juce::int64 processed) const
    {
        const auto withinPass =
            framesPerPass > 0.0 ? juce::jmin(1.0, (double) processed / framesPerPass) : 0.0;
        fraction.store(juce::jmin(0.99, (pass + withinPass) / expectedPasses), std::memory_order_relaxed);
    }
};

/** One file's way through a render, in the order run() takes the steps. Each step returns why the
    file failed, or nothing; what a step opens stays open for the steps after it. */
class FileRender
{
public:
    FileRender(const RenderOptions& renderOptions, const ProcessorSetup& processorSetup,
               const PlannedFile& plannedFile, std::atomic<double>& progressFraction)
        : options(renderOptions)
        , setup(processorSetup)
        , file(plannedFile)
        , progress(progressFraction)
        , passes{progressFraction, 0.0, options.targetLufs ? 4 : 1}
    {
        report.inputPath = file.input;
        report.outputPath = file.output;
        report.inputName = file.input.empty() ? juce::String("built-in demo signal")
                                              : juce::String(path_checks::nameOf(file.input));
        report.format = file.format;
        report.preset = options.preset;
        report.targetLufs = options.targetLufs ? std::optional<double>(*options.targetLufs) : std::nullopt;
        if (options.maxTruePeakDb) // the decimal typed, not its nearest float (-0.1, not -0.100000001)
            report.maxTruePeakDbtp = std::round((double) *options.maxTruePeakDb * 1.0e4) / 1.0e4;

        settings.blockSize = options.blockSize;
        settings.meters =
            options.referenceMeter ? ProgrammeMeter::Meters::libebur128 : ProgrammeMeter::Meters::own;
        settings.progress = [this](juce::int64 processed) { passes.update(processed); };
    }

    using Step = juce::String (FileRender::*)();

    juce::String checkPlan() { return file.problem; }

    juce::String openInput()
    {
        juce::String openError;
        source = file.input.empty()
                     ? std::make_unique<BufferSource>(makeDemoSignal(demoSampleRate), demoSampleRate)
                     : openAudioFile(file.input, openError);
        if (source == nullptr)
            return "cannot read " + juce::String(file.input) + ": " + openError;

        report.channels = source->numChannels();
        report.sampleRate = source->sampleRate();
        report.declaredFrames = source->declaredFrames();
        passes.framesPerPass = (double) report.declaredFrames;
        if (source->framesPresent() < report.declaredFrames)
        {
            const auto shortfall = describeShortfall(source->framesPresent(), report.declaredFrames);
            if (!options.allowTruncated)
                return report.inputName + ": " + shortfall + "; --allow-truncated renders what is there";
            report.warnings.add(report.inputName + ": " + shortfall + "; rendered what is there");
        }
        return {};
    }

    /** The destination is checked by creating the temporary file there, before any work. */
    juce::String openOutputs()
    {
        output.emplace(file.output);
        if (!output->isOpen())
            return "cannot write into " + juce::String(path_checks::folderOf(file.output)) + ": " +
                   output->error();
        if (!file.delta.empty() && !deltaOutput.emplace(file.delta).isOpen())
            return "cannot write into " + juce::String(path_checks::folderOf(file.delta)) + ": " +
                   deltaOutput->error();
        if (const auto why = file.format.whyNotWritable(report.sampleRate, report.channels); why.isNotEmpty())
            return why;
        if (setup.create(report.channels) == nullptr)
            return "the plug-in does not take " + juce::String(report.channels) + " channels";
        return {};
    }

    /** For a loudness target, the gain that reaches it, found by whole trial renders. */
    juce::String findTargetGain()
    {
        if (!options.targetLufs)
            return {};
        settings.scope = ProgrammeMeter::Scope::integratedOnly;
        auto measure = [&](float trialGainDb)
        {
            source->rewind();
            auto trialProcessor = setup.create(report.channels, trialGainDb);
            const auto trial = renderStreaming(*trialProcessor, *source, nullptr, settings);
            passes.pass = juce::jmin(passes.pass + 1, passes.expectedPasses - 1);
            return trial.output.integratedLufs;
        };
        report.target = LoudnessTargetSearch::run(measure, *options.targetLufs, setup.configuredGainDb(),
                                                  lowestGainDb, highestGainDb);
        gainDb = report.target.gainDb;
        settings.scope = ProgrammeMeter::Scope::everything;
        if (!source->rewind())
            return "cannot read " + juce::String(file.input) + " again";
        return {};
    }

    juce::String render()
    {
        processor = setup.create(report.channels, gainDb);
        sink.emplace(*output, file.format, report.sampleRate, report.channels, source->metadata());
        if (!sink->isOpen())
            return "cannot write " + juce::String(file.output) + ": " + sink->error();
        // The difference carries no metadata: the input's title would name it as the programme.
        if (deltaOutput)
        {
            deltaSink.emplace(*deltaOutput, file.format, report.sampleRate, report.channels, AudioMetadata{});
            if (!deltaSink->isOpen())
                return "cannot write " + juce::String(file.delta) + ": " + deltaSink->error();
            settings.differenceSink = &*deltaSink;
        }
        if (!file.plot.empty())
            settings.timeline =
                &timeline.emplace(report.sampleRate, report.declaredFrames, render_picture::envelopeColumns);

        report.render = renderStreaming(*processor, *source, &*sink, settings);
        report.settings = snapshotOf(*processor);
        if (report.render.sinkFailed)
            return "cannot write " + juce::String(file.output) + ": " + whyNotWritten(*output, *sink);
        if (report.render.differenceSinkFailed)
            return "cannot write " + juce::String(file.delta) + ": " +
                   whyNotWritten(*deltaOutput, *deltaSink);
        return {};
    }

    /** Damage that only decoding finds (FLAC): the file ended early or did not decode cleanly. */
    juce::String checkDecodedInput()
    {
        juce::StringArray damage;
        if (report.render.framesRead < report.declaredFrames &&
            source->framesPresent() == report.declaredFrames)
            damage.add(describeShortfall(report.render.framesRead, report.declaredFrames));
        if (source->damage().isNotEmpty())
            damage.add(source->damage());
        if (damage.isEmpty())
            return {};
        const auto what = report.inputName + ": " + damage.joinIntoString("; ");
        if (!options.allowTruncated)
            return what + "; --allow-truncated renders it anyway";
        report.warnings.add(what + "; rendered anyway");
        return {};
    }

    /** A lossy output is measured as delivered, decoded from the file written: encoding raises its
        peaks. libsndfile's decoders drop the encoder's delay (the LAME header's, Opus's pre-skip),
        so the decoded audio lines up with the render. */
    juce::String measureDelivered()
    {
        if (!file.format.isLossy())
            return {};
        if (!sink->close())
            return "cannot write " + juce::String(file.output) + ": " + whyNotWritten(*output, *sink);
        juce::String why;
        auto decoded = openAudioFile(output->temporary(), why);
        if (decoded == nullptr)
            return "cannot read back the " + juce::String(file.format.shownName()) + " written: " + why;

        constexpr int piece = 65536;
        ProgrammeMeter meter(decoded->numChannels(), decoded->sampleRate(), ProgrammeMeter::Scope::everything,
                             settings.meters);
        juce::AudioBuffer<float> frames(decoded->numChannels(), piece);
        while (const auto count = decoded->read(frames, piece))
            meter.add(frames, 0, count);
        report.render.output = meter.result();
        report.outputMeasuredDecoded = true;
        if (report.render.framesRead > 0)
            report.deliveredKbps = (double) juce::File(output->temporary()).getSize() * 8.0 *
                                   report.sampleRate / (double) report.render.framesRead / 1000.0;
        return {};
    }

    /** The picture is drawn and written before the output is committed, and committed after it. */
    juce::String drawPicture()
    {
        if (!timeline)
            return {};
        picture.emplace(file.plot);
        juce::String why = picture->error();
        if (auto stream = picture->isOpen() ? picture->createStream() : nullptr)
            why = render_picture::writePng(render_picture::draw(report, *timeline), *stream);
        if (why.isNotEmpty())
            return "cannot write the picture " + juce::String(file.plot) + ": " + why;
        return {};
    }

    juce::String commitOutputs()
    {
        if (!sink->finish())
            return "cannot write " + juce::String(file.output) + ": " + whyNotWritten(*output, *sink);
        if (deltaSink && !deltaSink->finish())
            return "cannot write " + juce::String(file.delta) + ": " +
                   whyNotWritten(*deltaOutput, *deltaSink);
        if (deltaSink)
            report.deltaPath = file.delta;
        if (picture && !picture->commit())
            return "cannot write the picture " + juce::String(file.plot) + ": " + picture->error();
        if (picture)
            report.picturePath = file.plot;
        return {};
    }

    juce::String saveState()
    {
        if (options.saveState.empty())
            return {};
        SafeOutputFile stateFile(options.saveState);
        std::unique_ptr<juce::XmlElement> document(processor->state.convertStateToXml(false));
        if (auto stream = stateFile.isOpen() ? stateFile.createStream() : nullptr)
            document->writeTo(*stream);
        if (!stateFile.commit())
            return "cannot write state to " + juce::String(options.saveState) + ": " + stateFile.error();
        return {};
    }

    FileReport failed(const juce::String& why)
    {
        report.outcome = FileReport::Outcome::failed;
        report.error = why;
        return report;
    }

    FileReport finished()
    {
        report.outcome = options.targetLufs && !report.target.reached ? FileReport::Outcome::targetMissed
                                                                      : FileReport::Outcome::rendered;
        progress.store(1.0, std::memory_order_relaxed);
        return report;
    }

private:
    const RenderOptions& options;
    const ProcessorSetup& setup;
    const PlannedFile& file;
    std::atomic<double>& progress;
    PassProgress passes;
    StreamingRenderSettings settings;
    FileReport report;

    std::unique_ptr<FrameSource> source;
    std::optional<SafeOutputFile> output, deltaOutput, picture;
    std::optional<float> gainDb; // from a loudness target, else the configured gain
    std::unique_ptr<OstrelZorozirAudioProcessor> processor;
    std::optional<SndfileSink> sink, deltaSink;
    std::optional<RenderTimeline> timeline;
};
} // namespace

RenderJob::RenderJob(const RenderOptions& renderOptions, const ProcessorSetup& processorSetup)
    : options(renderOptions)
    , setup(processorSetup)
{
}

FileReport RenderJob::run(const PlannedFile& file, std::atomic<double>& progress) const
{
    FileRender render(options, setup, file, progress);
    // A file's way through a render, top to bottom; the first step that fails ends it.
    static constexpr FileRender::Step steps[] = {
        &FileRender::checkPlan,        &FileRender::openInput,   &FileRender::openOutputs,
        &FileRender::findTargetGain,   &FileRender::render,      &FileRender::checkDecodedInput,
        &FileRender::measureDelivered, &FileRender::drawPicture, &FileRender::commitOutputs,
        &FileRender::saveState};
    for (const auto step : steps)
        if (const auto why = (render.*step)(); why.isNotEmpty())
            return render.failed(why);
    return render.finished();
}
