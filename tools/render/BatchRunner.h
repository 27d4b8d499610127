#pragma once

#include <functional>
#include <vector>

#include "RenderJob.h"

/** Renders planned files on several threads at once, each file with processors of its own, and
    returns a report per file in the plan's order. The calling thread only watches: it calls
    showProgress now and then with the overall fraction done and the number of files finished. */
class BatchRunner
{
public:
    BatchRunner(const RenderJob& job, int threads);

    std::vector<FileReport>
    run(const std::vector<PlannedFile>& files,
        const std::function<void(double fraction, int filesDone)>& showProgress) const;

private:
    const RenderJob& job;
    int threads;
};
