#pragma once

#include <optional>
#include <vector>

#include <functional>

#include "AlbumReport.h"
#include "BatchRunner.h"
#include "DeliveryLevels.h"
#include "LossyDeliveryAim.h"
#include "RenderJob.h"

/** One input gain and one output trim for every file of a batch (--album), so that the files keep
    their levels relative to each other: found by trial renders of the whole album, each file at
    the same gain, its files measured as one programme (their gating blocks counted together) or,
    anchored on the loudest, by the loudest file's integrated loudness. The album's true peak is
    the highest of its files'. */
class AlbumLevels
{
public:
    AlbumLevels(const RenderJob& job, const RenderOptions& options, const std::vector<PlannedFile>& files,
                int threads);

    /** Finds the levels and renders every file with them. A lossy album is encoded again, its
        aim corrected by what the encoder did to its highest peak and its loudness, until they
        meet the ceiling and the target as LossyDeliveryAim has it. Nothing is rendered when the target cannot
       be met under the ceiling: the report's error says so. */
    std::vector<FileReport> render(const BatchRunner& runner,
                                   const std::function<void(double fraction, int filesDone)>& showProgress);

    /** The levels found, and the album's figures once it is rendered. */
    const AlbumReport& report() const { return album; }

private:
    TrialFigures trialOfAlbum(float gainDb);
    /** The levels with the album's true peak under the aim's ceiling and its loudness at the aim's
        target; nothing when the target cannot be met under the ceiling. */
    std::optional<SharedLevels> find(const LossyDeliveryAim::Aim& aim);
    /** The album's loudness as its target counts it: of its files as one programme, or of the
        loudest. */
    double anchorLufs() const;
    void measure(const std::vector<FileReport>& reports);

    const RenderJob& job;
    const std::vector<PlannedFile>& files;
    int threads;
    DeliveryLevels search;
    bool lossy;
    LossyDeliveryAim::Figures expected; // with the levels found, before encoding
    AlbumReport album;
};
