#include "QuietLibraries.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace
{
std::FILE* ownMessages = stderr;
} // namespace

namespace quiet_libraries
{
void install()
{
    const auto terminal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const auto nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::FILE* stream = terminal >= 0 ? fdopen(terminal, "w") : nullptr;
    if (stream == nullptr || nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0)
    {
        // Without a descriptor of their own the tool's messages stay on descriptor 2, and so do
        // the libraries'.
        if (stream != nullptr)
            std::fclose(stream);
        else if (terminal >= 0)
            close(terminal);
        if (nowhere >= 0)
            close(nowhere);
        return;
    }
    close(nowhere);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    ownMessages = stream;

    // std::cerr writes through the same stream, unbuffered, so its lines and the progress line's
    // keep their order. The buffer is never destroyed: the runtime flushes std::cerr after every
    // static object's destructor has run.
    std::cerr.rdbuf(new __gnu_cxx::stdio_filebuf<char>(stream, std::ios::out, 0));
}

bool messagesOnTerminal()
{
    return isatty(fileno(ownMessages)) != 0;
}
} // namespace quiet_libraries
