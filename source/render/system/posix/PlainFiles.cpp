#include "PlainFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "PathChecks.h"

namespace plain_files
{

std::optional<std::string> readAll(const std::string& path, std::string& error)
{
    const auto fromStandardInput = path == "-";
    const auto descriptor = fromStandardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = path_checks::systemError(errno);
        return std::nullopt;
    }

    std::string bytes;
    char piece[65536];
    ssize_t got = 0;
    while ((got = ::read(descriptor, piece, sizeof(piece))) != 0)
    {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        bytes.append(piece, (size_t) got);
    }
    const auto readError = got < 0 ? errno : 0;
    if (!fromStandardInput)
        ::close(descriptor);
    if (readError != 0)
    {
        error = path_checks::systemError(readError);
        return std::nullopt;
    }
    return bytes;
}

std::FILE* openForWriting(const std::string& path, std::string& error)
{
    auto* stream = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (stream == nullptr)
        error = path_checks::systemError(errno);
    return stream;
}

std::string writeError()
{
    return path_checks::systemError(errno);
}

} // namespace plain_files
