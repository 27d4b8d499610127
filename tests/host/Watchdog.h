#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace host_support
{

/** Ends the test program with a message when a test that drives several threads has not
    finished in time: a deadlock between host and plug-in would otherwise hang the run. */
class Watchdog
{
public:
    Watchdog(const char* whatToName, std::chrono::milliseconds limit)
        : what(whatToName)
        , thread([this, limit] { watch(limit); })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        condition.notify_all();
        thread.join();
    }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!condition.wait_for(lock, limit, [this] { return finished; }))
        {
            std::fprintf(stderr, "%s did not finish within %lld ms: threads are stuck\n", what,
                         (long long) limit.count());
            std::fflush(stderr);
            std::abort();
        }
    }

    const char* what;
    std::mutex mutex;
    std::condition_variable condition;
    bool finished = false;
    std::thread thread;
};

} // namespace host_support
