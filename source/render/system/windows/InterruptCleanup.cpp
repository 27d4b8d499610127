#include "InterruptCleanup.h"

#include <windows.h>

#include <mutex>
#include <set>

#include "WidePaths.h"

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

/** Runs on a thread of its own that Windows starts for the event (Wine too, for SIGINT). */
BOOL WINAPI removeFilesAndEnd(DWORD event)
{
    switch (event)
    {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    // The lock stays held: no file is registered or renamed from here on. Every handle the tool
    // opens shares deletion, so a file another thread is still writing goes when the process does.
    registryLock().lock();
    for (const auto& path : registeredFiles())
        DeleteFileW(wide_paths::forSystem(path).c_str());
    // As Windows' own handler ends a console program on Ctrl-C, without running what other threads
    // were in the middle of.
    TerminateProcess(GetCurrentProcess(), (UINT) STATUS_CONTROL_C_EXIT);
    return TRUE;
}
} // namespace

void install()
{
    SetConsoleCtrlHandler(removeFilesAndEnd, TRUE);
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
    DeleteFileW(wide_paths::forSystem(temporaryPath).c_str());
    registeredFiles().erase(temporaryPath);
}

bool renameIntoPlace(const std::string& temporaryPath, const std::string& destination)
{
    const std::lock_guard<std::mutex> lock(registryLock());
    if (MoveFileExW(wide_paths::forSystem(temporaryPath).c_str(), wide_paths::forSystem(destination).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        return false;
    registeredFiles().erase(temporaryPath);
    return true;
}

} // namespace interrupt_cleanup
