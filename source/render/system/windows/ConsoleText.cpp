#include "ConsoleText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "ConsoleStreamBuffer.h"

namespace console_text
{
namespace
{
/** A handle of the tool's own onto the standard handle, which stays when the C runtime's
    descriptor is moved (quiet_libraries::install()). */
HANDLE ownCopyOf(DWORD standardHandle)
{
    const auto original = GetStdHandle(standardHandle);
    HANDLE copy = nullptr;
    if (original == nullptr || original == INVALID_HANDLE_VALUE ||
        DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS) == 0)
        return original;
    return copy;
}
} // namespace

void install()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // The buffers are never destroyed: the runtime flushes std::cout and std::cerr after every
    // static object's destructor has run.
    std::cout.flush();
    std::cout.rdbuf(new ConsoleStreamBuffer(ownCopyOf(STD_OUTPUT_HANDLE)));
    std::cerr.rdbuf(new ConsoleStreamBuffer(ownCopyOf(STD_ERROR_HANDLE)));
}
} // namespace console_text
