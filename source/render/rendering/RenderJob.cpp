#include "RenderJob.h"

#include <cmath>
#include <map>

#include "AudioFileOpener.h"
#include "BufferSource.h"
#include "CaptureFile.h"
#include "CaptureReplay.h"
#include "DeliveryLevels.h"
#include "DemoSignal.h"
#include "LossyDeliveryAim.h"
#include "PathChecks.h"
#include "PluginProcessor.h"
#include "RenderPicture.h"
#include "ResampledSource.h"
#include "SafeOutputFile.h"
#include "AudioFileSink.h"
#include "StreamingRender.h"
#include "ZorozirParameters.h"

namespace parameters = zorozir_parameters;

namespace
{
constexpr double demoSampleRate = 48000.0;
constexpr float lowestGainDb = parameters::gain.minimum, highestGainDb = parameters::gain.maximum;
/** A decibel figure typed on the command line, as typed (-0.1, not -0.100000001). */
double asTyped(float decibels)
{
    return std::round((double) decibels * 1.0e4) / 1.0e4;
}

juce::String decibelText(double decibels)
{
    return juce::String(decibels, 1);
}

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

/** The system's reason when a write failed, else the encoding library's. */
juce::String whyNotWritten(const SafeOutputFile& output, const AudioFileSink& sink)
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
               const PlannedFile& plannedFile, std::atomic<double>& progressFraction,
               const std::optional<SharedLevels>& sharedLevels)
        : options(renderOptions)
        , setup(processorSetup)
        , file(plannedFile)
        , progress(progressFraction)
        , shared(sharedLevels)
        , passes{progressFraction, 0.0, expectedPasses(renderOptions, plannedFile, sharedLevels)}
    {
        report.inputPath = file.input;
        report.outputPath = file.output;
        report.inputName = file.input.empty() ? juce::String("built-in demo signal")
                                              : juce::String(path_checks::nameOf(file.input));
        report.format = file.format;
        report.preset = options.preset;
        report.targetLufs = options.targetLufs ? std::optional<double>(*options.targetLufs) : std::nullopt;
        if (options.maxTruePeakDb)
            report.maxTruePeakDbtp = asTyped(*options.maxTruePeakDb);
        if (options.ceilingDb)
            report.ceilingDbtp = asTyped(*options.ceilingDb);

        settings.blockSize = options.blockSize;
        settings.meters =
            options.referenceMeter ? ProgrammeMeter::Meters::libebur128 : ProgrammeMeter::Meters::own;
        settings.progress = [this](juce::int64 processed) { passes.update(processed); };
    }

    using Step = juce::String (FileRender::*)();

    /** For the progress line: trials for a target or a ceiling, the render, encodes again. */
    static int expectedPasses(const RenderOptions& options, const PlannedFile& file,
                              const std::optional<SharedLevels>& shared)
    {
        const auto trials = shared ? 0 : options.targetLufs ? 3 : options.ceilingDb ? 1 : 0;
        const auto encodesAgain = options.ceilingDb && file.format.isLossy() && !shared ? 1 : 0;
        return trials + 1 + encodesAgain;
    }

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
        if (source->framesPresent() < report.declaredFrames)
        {
            const auto shortfall = describeShortfall(source->framesPresent(), report.declaredFrames);
            if (!options.allowTruncated)
                return report.inputName + ": " + shortfall + "; --allow-truncated renders what is there";
            report.warnings.add(report.inputName + ": " + shortfall + "; rendered what is there");
        }
        if (const auto why = resampleForDelivery(); why.isNotEmpty())
            return why;
        passes.framesPerPass = (double) report.declaredFrames;
        return {};
    }

    /** Before the clipper, so that clipping and the ceiling hold at the rate delivered: to --rate,
        or, for a lossy format that cannot hold the input's rate, to the nearest rate it holds. */
    juce::String resampleForDelivery()
    {
        const auto inputRate = report.sampleRate;
        const auto rate = options.rate ? (double) *options.rate : file.format.deliveryRate(inputRate);
        if (std::lround(rate) == std::lround(inputRate))
            return {};
        if (options.rate)
            if (const auto why = file.format.whyNotWritable(rate, report.channels); why.isNotEmpty())
                return why;
        auto resampled = std::make_unique<ResampledSource>(std::move(source), rate);
        if (resampled->error().isNotEmpty())
            return "cannot resample " + report.inputName + " to " + juce::String(std::lround(rate)) +
                   " Hz: " + resampled->error();
        source = std::move(resampled);
        report.inputSampleRate = inputRate;
        report.rateChosenForFormat = !options.rate;
        report.sampleRate = source->sampleRate();
        report.declaredFrames = source->declaredFrames();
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

    /** The gain for a loudness target and the trim for a ceiling, found by whole trial renders,
        or the album's. */
    juce::String findLevels()
    {
        if (shared)
        {
            gainDb = shared->gainDb;
            report.trimDb = shared->trimDb;
            report.levelsShared = true;
            return {};
        }
        if (!options.targetLufs && !options.ceilingDb)
            return {};
        search.emplace(
            [this](float trialGainDb)
            {
                // Nothing of the render's own: no trim, no picture, no difference.
                StreamingRenderSettings trialSettings;
                trialSettings.blockSize = settings.blockSize;
                trialSettings.meters = settings.meters;
                trialSettings.progress = settings.progress;
                trialSettings.scope = options.ceilingDb ? ProgrammeMeter::Scope::integratedAndPeaks
                                                        : ProgrammeMeter::Scope::integratedOnly;
                trialSettings.measureInput = trials.empty();
                trialSettings.pluginMeters = false;
                source->rewind();
                auto trialProcessor = setup.create(report.channels, trialGainDb);
                auto trialCapture =
                    replaysOutput()
                        ? std::make_unique<CaptureFile>(file.output, report.channels, report.sampleRate)
                        : nullptr;
                const auto trial =
                    renderStreaming(*trialProcessor, *source, trialCapture.get(), trialSettings);
                if (trials.empty())
                    inputFigures = trial.input;
                trials[trialGainDb] = trial;
                keepCapture(trialGainDb, std::move(trialCapture));
                ++report.passes;
                passes.pass = juce::jmin(passes.pass + 1, passes.expectedPasses - 1);
                return TrialFigures{trial.output.integratedLufs, trial.output.truePeakDbtp};
            },
            report.targetLufs, report.ceilingDbtp, setup.configuredGainDb(), lowestGainDb, highestGainDb);
        return takeLevels(LossyDeliveryAim(report.ceilingDbtp, report.targetLufs).first());
    }

    /** The search's levels for an aim: the ceiling and the target, or either corrected for what
        a lossy encoder did. */
    juce::String takeLevels(const LossyDeliveryAim::Aim& aim)
    {
        aimDbtp = aim.ceilingDbtp;
        const auto levels = search->find(aim.ceilingDbtp, aim.targetLufs);
        if (options.targetLufs)
            report.target = levels.target;
        if (levels.tooLoudForCeiling)
            return "the loudness target " + decibelText(*report.targetLufs) +
                   " LUFS cannot be met under the " + decibelText(*report.ceilingDbtp) +
                   " dBTP ceiling: the loudest it reaches under it is " +
                   decibelText(levels.loudestUnderCeilingLufs) + " LUFS (at +" +
                   juce::String(highestGainDb, 0) + " dB of gain)";
        gainDb = levels.gainDb;
        report.trimDb = levels.trimDb;
        expected = {levels.truePeakDbtp, levels.target.outputLufs};
        if (!source->rewind())
            return "cannot read " + juce::String(file.input) + " again";
        return {};
    }

    /** Whether the output may be a trial's capture played back: --plot and --delta need the input
        and the processor in the final pass. */
    bool replaysOutput() const { return file.plot.empty() && file.delta.empty(); }

    /** How far a trial lands from the target once trimmed for the aim, as the search judges it. */
    double distanceFromTarget(float trialGainDb) const
    {
        if (!report.targetLufs)
            return 0.0;
        const auto& figures = trials.at(trialGainDb).output;
        const auto trimmed =
            figures.integratedLufs +
            (report.ceilingDbtp ? DeliveryLevels::trimFor(figures.truePeakDbtp, aimDbtp) : 0.0);
        return std::isfinite(trimmed) ? std::abs(trimmed - *report.targetLufs) : HUGE_VAL;
    }

    /** Keeps the capture of the trial the search will choose (the closest to the target), so that
        only one is on disk beside the ones being written. */
    void keepCapture(float trialGainDb, std::unique_ptr<CaptureFile> candidate)
    {
        if (candidate == nullptr || !candidate->finishWriting())
            return;
        if (capture == nullptr || distanceFromTarget(trialGainDb) < distanceFromTarget(capturedGainDb))
        {
            capture = std::move(candidate);
            capturedGainDb = trialGainDb;
        }
    }

    juce::String render()
    {
        processor = setup.create(report.channels, gainDb);
        settings.outputGain = (float) juce::Decibels::decibelsToGain(report.trimDb, -1000.0);
        sink = openAudioFileSink(*output, file.format, report.sampleRate, report.channels, source->metadata());
        if (!sink->isOpen())
            return "cannot write " + juce::String(file.output) + ": " + sink->error();
        // The difference carries no metadata: the input's title would name it as the programme.
        if (deltaOutput)
        {
            deltaSink = openAudioFileSink(*deltaOutput, file.format, report.sampleRate, report.channels, AudioMetadata{});
            if (!deltaSink->isOpen())
                return "cannot write " + juce::String(file.delta) + ": " + deltaSink->error();
            settings.differenceSink = deltaSink.get();
        }
        if (!file.plot.empty())
            settings.timeline =
                &timeline.emplace(report.sampleRate, report.declaredFrames, render_picture::envelopeColumns);

        if (capture != nullptr && gainDb == capturedGainDb && replaysOutput())
            replayTrial();
        else
        {
            report.render = renderStreaming(*processor, *source, sink.get(), settings);
            ++report.passes;
        }
        report.settings = snapshotOf(*processor);
        if (report.render.sinkFailed)
            return "cannot write " + juce::String(file.output) + ": " + whyNotWritten(*output, *sink);
        if (report.render.differenceSinkFailed)
            return "cannot write " + juce::String(file.delta) + ": " +
                   whyNotWritten(*deltaOutput, *deltaSink);
        return {};
    }

    /** The output from the chosen trial's capture, with the figures of a processor pass from the
        trials: the input's from the first, the rest from the chosen one. */
    void replayTrial()
    {
        const auto& trial = trials.at(capturedGainDb);
        Ebu128LoudnessMeter pluginMeter;
        processor->prepareOutputLoudnessMeter(pluginMeter, report.sampleRate, settings.blockSize);
        report.render = replayCapture(*capture, sink.get(), settings, &pluginMeter, trial.leadingOutput);
        report.render.input = inputFigures;
        report.render.framesRead = trial.framesRead;
        report.render.latencySamples = trial.latencySamples;
        report.render.clippedShare = trial.clippedShare;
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
            report.deliveredKbps = (double) path_checks::sizeOf(output->temporary()).value_or(0) * 8.0 *
                                   report.sampleRate / (double) report.render.framesRead / 1000.0;
        return {};
    }

    /** A lossy output as it decodes brought under the ceiling and to the target
        (LossyDeliveryAim says how close): the encoder moves the peaks and the loudness, so the
        file is rendered and encoded again with the aim corrected by what it did, the trim (and
        with a target, the gain) found anew. One still over the ceiling after the encodes allowed
        fails; one still off the target has missed it. */
    juce::String encodeUntilDelivered()
    {
        if (!file.format.isLossy() || !search)
            return {};
        LossyDeliveryAim aim(report.ceilingDbtp, report.targetLufs);
        for (;;)
        {
            const LossyDeliveryAim::Figures delivered{report.render.output.truePeakDbtp,
                                                      report.render.output.integratedLufs};
            if (report.targetLufs)
            {
                report.target.outputLufs = delivered.integratedLufs;
                report.target.reached = aim.meetsTarget(delivered);
            }
            if (aim.accepts(delivered, report.trimDb))
                return {};
            const auto next = aim.next(delivered, expected);
            if (!next)
            {
                if (!aim.overCeiling(delivered))
                    return {};
                return "the " + juce::String(file.format.shownName()) + " decodes to " +
                       decibelText(delivered.truePeakDbtp) + " dBTP, over the " +
                       decibelText(*report.ceilingDbtp) + " dBTP ceiling, after " +
                       juce::String(aim.encodes()) + " encodes";
            }
            if (const auto why = takeLevels(*next); why.isNotEmpty())
                return why;
            for (const auto step :
                 {&FileRender::reopenOutputs, &FileRender::render, &FileRender::measureDelivered})
                if (const auto why = (this->*step)(); why.isNotEmpty())
                    return why;
        }
    }

    /** Fresh temporary files for another render, the earlier ones removed. */
    juce::String reopenOutputs()
    {
        deltaSink.reset();
        sink.reset();
        timeline.reset();
        settings.timeline = nullptr;
        settings.differenceSink = nullptr;
        return openOutputs();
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

    /** One trial at a gain for an album's levels, measured by our meters, whose gating blocks join
        the other files'; nothing when the processor does not take the channels. */
    std::optional<ProgrammeLoudness> measureTrial(float trialGainDb, juce::String& error)
    {
        auto trialProcessor = setup.create(report.channels, trialGainDb);
        if (trialProcessor == nullptr)
        {
            error = "the plug-in does not take " + juce::String(report.channels) + " channels";
            return std::nullopt;
        }
        settings.scope = ProgrammeMeter::Scope::integratedAndPeaks;
        settings.meters = ProgrammeMeter::Meters::own;
        settings.pluginMeters = false;
        return renderStreaming(*trialProcessor, *source, nullptr, settings).output;
    }

    FileReport failed(const juce::String& why)
    {
        report.outcome = FileReport::Outcome::failed;
        report.error = why;
        return report;
    }

    FileReport finished()
    {
        report.outcome = options.targetLufs && !shared && !report.target.reached
                             ? FileReport::Outcome::targetMissed
                             : FileReport::Outcome::rendered;
        progress.store(1.0, std::memory_order_relaxed);
        return report;
    }

private:
    const RenderOptions& options;
    const ProcessorSetup& setup;
    const PlannedFile& file;
    std::atomic<double>& progress;
    const std::optional<SharedLevels>& shared;
    PassProgress passes;
    StreamingRenderSettings settings;
    FileReport report;

    std::unique_ptr<FrameSource> source;
    std::optional<SafeOutputFile> output, deltaOutput, picture;
    std::optional<DeliveryLevels> search;
    LossyDeliveryAim::Figures expected;            // of the output with the levels found, before encoding
    double aimDbtp = 0.0;                          // the effective ceiling the search aims at
    std::map<float, StreamingRenderResult> trials; // what each trial measured, by gain
    ProgrammeLoudness inputFigures;                // measured in the first trial
    std::unique_ptr<CaptureFile> capture;          // the output of the trial closest to the target
    float capturedGainDb = 0.0f;
    std::optional<float> gainDb; // from a loudness target, else the configured gain
    std::unique_ptr<OstrelZorozirAudioProcessor> processor;
    std::unique_ptr<AudioFileSink> sink, deltaSink;
    std::optional<RenderTimeline> timeline;
};
} // namespace

RenderJob::RenderJob(const RenderOptions& renderOptions, const ProcessorSetup& processorSetup)
    : options(renderOptions)
    , setup(processorSetup)
{
}

FileReport RenderJob::run(const PlannedFile& file, std::atomic<double>& progress,
                          const std::optional<SharedLevels>& levels) const
{
    FileRender render(options, setup, file, progress, levels);
    // A file's way through a render, top to bottom; the first step that fails ends it.
    static constexpr FileRender::Step steps[] = {
        &FileRender::checkPlan,        &FileRender::openInput,
        &FileRender::openOutputs,      &FileRender::findLevels,
        &FileRender::render,           &FileRender::checkDecodedInput,
        &FileRender::measureDelivered, &FileRender::encodeUntilDelivered,
        &FileRender::drawPicture,      &FileRender::commitOutputs,
        &FileRender::saveState};
    for (const auto step : steps)
        if (const auto why = (render.*step)(); why.isNotEmpty())
            return render.failed(why);
    return render.finished();
}

std::optional<ProgrammeLoudness> RenderJob::trial(const PlannedFile& file, float gainDb,
                                                  juce::String& error) const
{
    std::atomic<double> progress{0.0};
    FileRender render(options, setup, file, progress, std::nullopt);
    for (const auto step : {&FileRender::checkPlan, &FileRender::openInput})
        if (error = (render.*step)(); error.isNotEmpty())
            return std::nullopt;
    return render.measureTrial(gainDb, error);
}

float RenderJob::configuredGainDb() const
{
    return setup.configuredGainDb();
}
