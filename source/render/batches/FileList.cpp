#include "FileList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "PathChecks.h"

namespace file_list
{
namespace
{
/** The whole of a file or of standard input; nothing when reading failed (errno says why). */
std::optional<std::string> readAll(const std::string& listPath)
{
    const auto fromStandardInput = listPath == "-";
    const auto descriptor = fromStandardInput ? STDIN_FILENO : ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;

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
        errno = readError;
        return std::nullopt;
    }
    return bytes;
}
} // namespace

std::optional<std::vector<std::string>> read(const std::string& listPath, bool nulSeparated,
                                             juce::String& error)
{
    const auto shownName = listPath == "-" ? juce::String("standard input") : juce::String(listPath);
    const auto bytes = readAll(listPath);
    if (!bytes)
    {
        error =
            "cannot read the file list " + shownName + ": " + juce::String(path_checks::systemError(errno));
        return std::nullopt;
    }

    const auto separator = nulSeparated ? '\0' : '\n';
    if (!nulSeparated && bytes->find('\0') != std::string::npos)
    {
        error = "the file list " + shownName + " holds NUL bytes: --null reads a NUL-separated list";
        return std::nullopt;
    }

    const auto currentFolder = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < bytes->size())
    {
        auto end = bytes->find(separator, start);
        if (end == std::string::npos)
            end = bytes->size();
        auto entry = bytes->substr(start, end - start);
        if (!nulSeparated && !entry.empty() && entry.back() == '\r')
            entry.pop_back(); // a list written with CR LF line ends
        if (!entry.empty())
            paths.push_back(entry.front() == '/' ? entry : path_checks::joined(currentFolder, entry));
        start = end + 1;
    }
    return paths;
}

} // namespace file_list
