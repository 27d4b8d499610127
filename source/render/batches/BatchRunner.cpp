#include "BatchRunner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

BatchRunner::BatchRunner(const RenderJob& renderJob, int numThreads)
    : job(renderJob)
    , threads(juce::jmax(1, numThreads))
{
}

std::vector<FileReport> BatchRunner::run(const std::vector<PlannedFile>& files,
                                         const std::function<void(double, int)>& showProgress,
                                         const std::function<void(const FileReport&)>& fileFinished,
                                         const std::optional<SharedLevels>& levels) const
{
    const auto count = files.size();
    std::vector<FileReport> reports(count);
    // Each written by the worker rendering that file, read by the calling thread.
    auto progress = std::make_unique<std::atomic<double>[]>(count);
    std::atomic<size_t> nextFile{0};
    // Guarded by lock; the calling thread wakes when a file is done, and every 100 ms.
    std::mutex lock;
    std::condition_variable fileDone;
    int filesDone = 0;

    auto work = [&]
    {
        for (auto index = nextFile++; index < count; index = nextFile++)
        {
            reports[index] = job.run(files[index], progress[index], levels);
            if (fileFinished)
                fileFinished(reports[index]);
            progress[index].store(1.0);
            {
                const std::lock_guard<std::mutex> guard(lock);
                ++filesDone;
            }
            fileDone.notify_all();
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < juce::jmin(threads, (int) count); ++i)
        workers.emplace_back(work);

    {
        // filesDone is counted by the workers, under the lock that waiting releases.
        std::unique_lock<std::mutex> guard(lock);
        while (filesDone < (int) count)
        {
            fileDone.wait_for(guard, std::chrono::milliseconds(100));
            if (showProgress)
            {
                double sum = 0.0;
                for (size_t i = 0; i < count; ++i)
                    sum += progress[i].load(std::memory_order_relaxed);
                showProgress(sum / (double) count, filesDone);
            }
        }
    }
    for (auto& worker : workers)
        worker.join();
    return reports;
}
