#include "QuietLibraries.h"

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <memory>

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
    // keep their order. Both live until the process ends.
    static __gnu_cxx::stdio_filebuf<char> buffer(stream, std::ios::out, 0);
    std::cerr.rdbuf(&buffer);
}

std::FILE* messages()
{
    return ownMessages;
}
} // namespace quiet_libraries
