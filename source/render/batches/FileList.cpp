#include "FileList.h"

#include "PathChecks.h"
#include "PlainFiles.h"

namespace file_list
{

std::optional<std::vector<std::string>> read(const std::string& listPath, bool nulSeparated,
                                             juce::String& error)
{
    const auto shownName = listPath == "-" ? juce::String("standard input") : juce::String(listPath);
    std::string readError;
    const auto bytes = plain_files::readAll(listPath, readError);
    if (!bytes)
    {
        error = "cannot read the file list " + shownName + ": " + juce::String(readError);
        return std::nullopt;
    }

    const auto separator = nulSeparated ? '\0' : '\n';
    if (!nulSeparated && bytes->find('\0') != std::string::npos)
    {
        error = "the file list " + shownName + " holds NUL bytes: --null reads a NUL-separated list";
        return std::nullopt;
    }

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
            paths.push_back(path_checks::absolutePath(entry));
        start = end + 1;
    }
    return paths;
}

} // namespace file_list
