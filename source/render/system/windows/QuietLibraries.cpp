#include "QuietLibraries.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace quiet_libraries
{
namespace
{
bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Set once by install(), before any other thread starts.
bool installed = false;
bool messagesOnConsole = false;
} // namespace

void install()
{
    // std::cerr already writes to a handle of its own (console_text::install()). Moving the C
    // runtime's descriptor 2 also moves the process's standard error handle, which the libraries'
    // runtimes share.
    messagesOnConsole = isConsole(GetStdHandle(STD_ERROR_HANDLE));
    const auto nowhere = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
    if (nowhere < 0)
        return;
    if (_dup2(nowhere, 2) == 0)
    {
        SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
        installed = true;
    }
    _close(nowhere);
}

bool messagesOnTerminal()
{
    return installed ? messagesOnConsole : isConsole(GetStdHandle(STD_ERROR_HANDLE));
}
} // namespace quiet_libraries
