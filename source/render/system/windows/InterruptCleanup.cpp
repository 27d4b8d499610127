#include "InterruptCleanup.h"

#include <windows.h>

#include "InterruptCleanupPlatform.h"
#include "WidePaths.h"

namespace interrupt_cleanup
{
namespace
{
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
    // Every handle the tool opens shares deletion, so a file another thread is still writing goes
    // when the process does.
    removeRegisteredFilesForever();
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

namespace platform
{
void removeFile(const std::string& path)
{
    DeleteFileW(wide_paths::forSystem(path).c_str());
}

bool moveOver(const std::string& from, const std::string& to)
{
    return MoveFileExW(wide_paths::forSystem(from).c_str(), wide_paths::forSystem(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
} // namespace platform

} // namespace interrupt_cleanup
