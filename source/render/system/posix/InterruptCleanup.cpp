#include "InterruptCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "InterruptCleanupPlatform.h"

namespace interrupt_cleanup
{
namespace
{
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
    removeRegisteredFilesForever();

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

namespace platform
{
void removeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

bool moveOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}
} // namespace platform

} // namespace interrupt_cleanup
