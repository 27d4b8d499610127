#include "InterruptCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

namespace interrupt_cleanup
{
namespace
{
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by registryLock().
std::set<std::string>& registeredFiles()
{
    static std::set<std::string> files;
    return files;
}

sigset_t interruptSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

[[noreturn]] void removeFilesAndEndWith(int signalNumber)
{
    // The lock stays held: no file is registered or renamed from here on.
    registryLock().lock();
    for (const auto& path : registeredFiles())
        ::unlink(path.c_str());

    ::signal(signalNumber, SIG_DFL);
    const auto signals = interruptSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    ::raise(signalNumber);
    ::_exit(128 + signalNumber);
}
} // namespace

void install()
{
    const auto signals = interruptSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(
        [signals]
        {
            int signalNumber = 0;
            while (::sigwait(&signals, &signalNumber) != 0)
                continue;
            removeFilesAndEndWith(signalNumber);
        })
        .detach();
}

std::string createRegistered(const std::function<std::string()>& create)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    auto path = create();
    if (!path.empty())
        registeredFiles().insert(path);
    return path;
}

void discard(const std::string& temporaryPath)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    ::unlink(temporaryPath.c_str());
    registeredFiles().erase(temporaryPath);
}

bool renameIntoPlace(const std::string& temporaryPath, const std::string& destination)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    if (std::rename(temporaryPath.c_str(), destination.c_str()) != 0)
        return false;
    registeredFiles().erase(temporaryPath);
    return true;
}

} // namespace interrupt_cleanup
