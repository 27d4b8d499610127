// ostrel-render: runs audio files through the clipper without a host.
#include <iostream>

#include <juce_events/juce_events.h>

#include "AlbumLevels.h"
#include "BatchPlan.h"
#include "BatchRunner.h"
#include "CommandArguments.h"
#include "CommandLine.h"
#include "ConsoleText.h"
#include "DeliveryTargets.h"
#include "InterruptCleanup.h"
#include "JsonLinesWriter.h"
#include "ProgressLine.h"
#include "QuietLibraries.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "SafeOutputFile.h"
#include "VersionText.h"

namespace
{
int fail(const juce::String& message, int status)
{
    std::cerr << "ostrel-render: " << message << std::endl;
    return status;
}

bool writeText(const std::string& path, const juce::String& text, juce::String& error)
{
    SafeOutputFile file(path);
    if (auto stream = file.isOpen() ? file.createStream() : nullptr)
        stream->writeText(text, false, false, "\n");
    if (file.commit())
        return true;
    error = "cannot write " + juce::String(path) + ": " + file.error();
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    interrupt_cleanup::install();
    console_text::install();

    juce::String error;
    const auto parsed = command_line::parse(command_arguments::fromCommandLine(argc, argv), error);
    if (!parsed)
        return fail(error, 2);
    const auto& options = *parsed;
    if (!options.verbose)
        quiet_libraries::install();
    if (options.showHelp)
    {
        std::cout << command_line::usage();
        return 0;
    }
    if (options.showVersion)
    {
        std::cout << versionText();
        return 0;
    }
    if (options.listPresets)
    {
        std::cout << presetListText();
        return 0;
    }
    if (options.listDeliveries)
    {
        std::cout << delivery_targets::listText();
        return 0;
    }

    // The parameters post their change notices to the message queue, which nothing here reads:
    // each parameter keeps at most one notice pending, so the queue stays small.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const ProcessorSetup setup(options, error);
    if (error.isNotEmpty())
        return fail(error, 1);
    const auto plan = BatchPlan::make(options, error);
    if (!plan)
        return fail(error, 2);

    std::unique_ptr<JsonLinesWriter> jsonLines;
    if (!options.jsonLines.empty())
    {
        jsonLines = std::make_unique<JsonLinesWriter>(options.jsonLines);
        if (!jsonLines->isOpen())
            return fail(jsonLines->error(), 1);
    }
    // With the JSON lines on standard output, the report for people goes to standard error.
    auto& reportStream = options.jsonLines == "-" ? std::cerr : std::cout;

    const RenderJob job(options, setup);
    const auto threads = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    ProgressLine progressLine((int) plan->files.size());
    const BatchRunner runner(job, threads);
    auto showProgress = [&](double fraction, int filesDone) { progressLine.show(fraction, filesDone); };
    std::optional<AlbumLevels> album;
    std::vector<FileReport> reports;
    if (options.album)
    {
        // Its files' reports are final only once the album is: written at the end.
        album.emplace(job, options, plan->files, threads);
        reports = album->render(runner, showProgress);
        for (const auto& report : reports)
            if (jsonLines != nullptr)
                jsonLines->write(report);
    }
    else
        reports = runner.run(plan->files, showProgress,
                             [&](const FileReport& report)
                             {
                                 if (jsonLines != nullptr)
                                     jsonLines->write(report);
                             });
    progressLine.finish();
    if (album && album->report().error.isNotEmpty())
        return fail(album->report().error, 1);

    bool allSucceeded = true;
    for (const auto& report : reports)
    {
        const auto prefix = plan->batch ? report.inputName + ": " : juce::String();
        for (const auto& warning : report.warnings)
            std::cerr << "ostrel-render: warning: " << warning << std::endl;
        if (report.outcome == FileReport::Outcome::failed)
            fail(prefix + report.error, 1);
        if (report.outcome == FileReport::Outcome::targetMissed)
            fail(prefix + "the loudness target " + juce::String(*report.targetLufs, 1) +
                     " LUFS is out of reach",
                 1);
        if (const auto limit = report.truePeakLimit(); limit && limit->exceeded())
            fail(prefix + "the output is " + limit->verdict() +
                     (report.targetLufs ? "; " + limit->conflictWithTarget(*report.targetLufs)
                                        : juce::String()),
                 1);
        allSucceeded = allSucceeded && report.succeeded();
    }

    if (album)
        reportStream << report_text::summaryTable(reports) << report_text::describeAlbum(album->report());
    else if (plan->batch)
        reportStream << report_text::summaryTable(reports);
    else if (reports.front().outcome != FileReport::Outcome::failed)
        reportStream << report_text::describeFile(reports.front());
    reportStream.flush();

    if (jsonLines != nullptr && jsonLines->error().isNotEmpty())
        return fail(jsonLines->error(), 1);

    if (!options.jsonReport.empty() &&
        !writeText(options.jsonReport, reportAsJson(reports, album ? &album->report() : nullptr), error))
        return fail(error, 1);
    if (album && !album->report().reached)
    {
        fail("the album's loudness target " + juce::String(*options.targetLufs, 1) + " LUFS is out of reach",
             1);
        allSucceeded = false;
    }
    return allSucceeded ? 0 : 1;
}
