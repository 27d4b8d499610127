#pragma once

#include <functional>
#include <vector>

#include "RenderJob.h"

/** Renders planned files on several threads at once, each file with processors of its own, and
    returns a report per file in the plan's order. The calling thread only watches: it calls
    showProgress now and then with the overall fraction done and the number of files finished.
    fileFinished, when given, is called with each report the moment its file is done, on the
    thread that rendered it (so possibly on several threads at once). */
class BatchRunner
{
public:
    BatchRunner(const RenderJob& job, int threads);

    /** With levels given, every file is rendered with them (an album's). */
    std::vector<FileReport> run(const std::vector<PlannedFile>& files,
                                const std::function<void(double fraction, int filesDone)>& showProgress,
                                const std::function<void(const FileReport&)>& fileFinished = {},
                                const std::optional<SharedLevels>& levels = std::nullopt) const;

private:
    const RenderJob& job;
    int threads;
};
