#include "AlbumLevels.h"

#include <atomic>
#include <memory>
#include <thread>

#include "LoudnessHistogram.h"
#include "ZorozirParameters.h"

namespace
{
/** The figures of several programmes as one: their gating blocks together, or the loudest. */
struct AlbumFigures
{
    bool anchoredOnLoudest = false;
    LoudnessHistogram blocks;
    double loudest = AlbumReport::none, truePeak = AlbumReport::none;
    int loudestIndex = -1;
    bool anyBlocks = false;

    void add(const ProgrammeLoudness& figures, int index)
    {
        if (figures.gatingBlocks != nullptr)
        {
            blocks.addAll(*figures.gatingBlocks);
            anyBlocks = true;
        }
        if (figures.integratedLufs > loudest)
        {
            loudest = figures.integratedLufs;
            loudestIndex = index;
        }
        truePeak = juce::jmax(truePeak, figures.truePeakDbtp);
    }

    double albumLufs() const { return anyBlocks ? blocks.gatedLoudness() : AlbumReport::none; }
    double anchorLufs() const { return anchoredOnLoudest ? loudest : albumLufs(); }
};
} // namespace

AlbumLevels::AlbumLevels(const RenderJob& renderJob, const RenderOptions& options,
                         const std::vector<PlannedFile>& plannedFiles, int numThreads)
    : job(renderJob)
    , files(plannedFiles)
    , threads(juce::jmax(1, numThreads))
    , search([this](float gainDb) { return trialOfAlbum(gainDb); },
             options.targetLufs ? std::optional<double>(*options.targetLufs) : std::nullopt,
             options.ceilingDb ? std::optional<double>(*options.ceilingDb) : std::nullopt,
             job.configuredGainDb(), zorozir_parameters::gain.minimum, zorozir_parameters::gain.maximum)
    , lossy(!plannedFiles.empty() && plannedFiles.front().format.isLossy())
{
    album.anchoredOnLoudest = options.albumAnchor == RenderOptions::AlbumAnchor::loudest;
    if (options.targetLufs)
        album.targetLufs = *options.targetLufs;
    if (options.ceilingDb)
        album.ceilingDbtp = *options.ceilingDb;
}

TrialFigures AlbumLevels::trialOfAlbum(float gainDb)
{
    std::vector<std::optional<ProgrammeLoudness>> figures(files.size());
    std::atomic<size_t> next{0};
    auto work = [&]
    {
        for (auto index = next++; index < files.size(); index = next++)
        {
            juce::String unreadable; // the file's own render reports it
            figures[index] = job.trial(files[index], gainDb, unreadable);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < juce::jmin(threads, (int) files.size()); ++i)
        workers.emplace_back(work);
    for (auto& worker : workers)
        worker.join();

    AlbumFigures together;
    together.anchoredOnLoudest = album.anchoredOnLoudest;
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i])
            together.add(*figures[i], (int) i);
    ++album.trials;
    return {together.anchorLufs(), together.truePeak};
}

std::optional<SharedLevels> AlbumLevels::find(const LossyDeliveryAim::Aim& aim)
{
    const auto levels = search.find(aim.ceilingDbtp, aim.targetLufs);
    album.gainDb = levels.gainDb;
    album.trimDb = levels.trimDb;
    expected = {levels.truePeakDbtp, levels.target.outputLufs};
    album.reached = !album.targetLufs || levels.target.reached;
    if (levels.tooLoudForCeiling)
    {
        album.error = "the album's loudness target " + juce::String(*album.targetLufs, 1) +
                      " LUFS cannot be met under the " + juce::String(*album.ceilingDbtp, 1) +
                      " dBTP ceiling: the loudest it reaches under it is " +
                      juce::String(levels.loudestUnderCeilingLufs, 1) + " LUFS";
        return std::nullopt;
    }
    return SharedLevels{levels.gainDb, levels.trimDb};
}

void AlbumLevels::measure(const std::vector<FileReport>& reports)
{
    AlbumFigures together;
    together.anchoredOnLoudest = album.anchoredOnLoudest;
    for (size_t i = 0; i < reports.size(); ++i)
        if (reports[i].outcome != FileReport::Outcome::failed)
            together.add(reports[i].render.output, (int) i);
    album.integratedLufs = together.albumLufs();
    album.loudestFileLufs = together.loudest;
    album.truePeakDbtp = together.truePeak;
    album.loudestFile =
        together.loudestIndex >= 0 ? reports[(size_t) together.loudestIndex].inputName : juce::String();
}

double AlbumLevels::anchorLufs() const
{
    return album.anchoredOnLoudest ? album.loudestFileLufs : album.integratedLufs;
}

std::vector<FileReport> AlbumLevels::render(const BatchRunner& runner,
                                            const std::function<void(double, int)>& showProgress)
{
    LossyDeliveryAim aim(album.ceilingDbtp, album.targetLufs);
    auto levels = find(aim.first());
    std::vector<FileReport> reports;
    while (levels)
    {
        reports = runner.run(files, showProgress, {}, levels);
        measure(reports);
        if (!lossy)
            break;
        const LossyDeliveryAim::Figures delivered{album.truePeakDbtp, anchorLufs()};
        if (album.targetLufs)
            album.reached = aim.meetsTarget(delivered);
        if (aim.accepts(delivered, album.trimDb))
            break;
        const auto next = aim.next(delivered, expected);
        if (!next)
        {
            if (aim.overCeiling(delivered))
                album.error = "the album decodes to " + juce::String(delivered.truePeakDbtp, 1) +
                              " dBTP, over the " + juce::String(*album.ceilingDbtp, 1) +
                              " dBTP ceiling, after " + juce::String(aim.encodes()) + " encodes";
            break;
        }
        levels = find(*next);
    }
    return reports;
}
