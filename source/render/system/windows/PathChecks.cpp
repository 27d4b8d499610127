#include "PathChecks.h"

#include <windows.h>

#include "WidePaths.h"

namespace path_checks
{
namespace
{
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

/** How much of the path is its root, kept whole when the path is split: "C:\", "\\server\share\",
    "\\?\C:\", "\\?\UNC\server\share\", or "\" for the current drive's. */
size_t rootLength(const std::string& path)
{
    auto afterComponents = [&](size_t start, int count)
    {
        auto end = start;
        for (int i = 0; i < count && end < path.size(); ++i)
        {
            while (end < path.size() && !isSeparator(path[end]))
                ++end;
            if (end < path.size())
                ++end;
        }
        return end;
    };
    auto driveRoot = [&](size_t start)
    {
        if (path.size() >= start + 2 && path[start + 1] == ':')
            return start + 2 + (path.size() > start + 2 && isSeparator(path[start + 2]) ? 1 : 0);
        return start;
    };

    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
    {
        if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && isSeparator(path[3]))
        {
            if (path.compare(4, 4, "UNC\\") == 0)
                return afterComponents(8, 2);
            const auto drive = driveRoot(4);
            return drive > 4 ? drive : afterComponents(4, 1);
        }
        return afterComponents(2, 2);
    }
    const auto drive = driveRoot(0);
    if (drive > 0)
        return drive;
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

/** What the file or folder at the path is, links followed; nothing when it cannot be opened, with
    missing set when nothing is there. */
std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(const std::string& path, bool* missing = nullptr)
{
    // No access asked but its attributes; a folder opens only with backup semantics.
    const auto handle = CreateFileW(wide_paths::forSystem(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        if (missing != nullptr)
            *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME;
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const auto onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    const auto known = onDisk && GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return information;
}
} // namespace

std::string absolutePath(const std::string& path)
{
    return wide_paths::fullPath(path);
}

std::string currentFolder()
{
    const auto length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder((size_t) length, L'\0');
    folder.resize(GetCurrentDirectoryW(length, folder.data()));
    return wide_paths::toUtf8(folder);
}

Kind kindOf(const std::string& path)
{
    bool missing = false;
    const auto information = informationOf(path, &missing);
    if (!information)
        return missing ? Kind::missing : Kind::other;
    if ((information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Kind::folder;
    return (information->dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0 ? Kind::other : Kind::regularFile;
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    const auto information = informationOf(path);
    if (!information)
        return std::nullopt;
    return FileIdentity{information->dwVolumeSerialNumber,
                        ((std::uint64_t) information->nFileIndexHigh << 32) | information->nFileIndexLow};
}

std::optional<juce::int64> sizeOf(const std::string& path)
{
    const auto information = informationOf(path);
    if (!information)
        return std::nullopt;
    return (juce::int64)(((std::uint64_t) information->nFileSizeHigh << 32) | information->nFileSizeLow);
}

std::string folderOf(const std::string& path)
{
    const auto root = rootLength(path);
    const auto separator = lastSeparator(path);
    if (separator == std::string::npos || separator < root)
        return root > 0 ? path.substr(0, root) : ".";
    return separator + 1 <= root ? path.substr(0, root) : path.substr(0, separator);
}

std::string nameOf(const std::string& path)
{
    const auto root = rootLength(path);
    const auto separator = lastSeparator(path);
    if (separator == std::string::npos || separator < root)
        return path.substr(root);
    return path.substr(separator + 1);
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return endsWithSeparator(folder) ? folder + name : folder + "\\" + name;
}

bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && isSeparator(path.back());
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    // A "\\?\" path is taken as it is: one separator before the pattern.
    auto pattern = wide_paths::forSystem(folder);
    pattern += pattern.empty() || pattern.back() != L'\\' ? L"\\*" : L"*";
    const auto search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(wide_paths::toUtf8(name));
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return names;
}

std::string whyFilesCannotBeCreatedIn(const std::string&)
{
    // Windows has no cheap question for it (a folder's read-only attribute does not keep files
    // out): the temporary file each output is written to, created before any work, asks.
    return {};
}

std::string makeFolder(const std::string& folder)
{
    if (CreateDirectoryW(wide_paths::forSystem(folder).c_str(), nullptr) == 0)
    {
        const auto error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS)
            return systemError((int) error);
    }
    return {};
}

std::string systemError(int errorNumber)
{
    wchar_t* text = nullptr;
    const auto length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                           FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, (DWORD) errorNumber, 0, (LPWSTR) &text, 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // One line, as strerror gives it: without the sentence's full stop and line end.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(errorNumber) : wide_paths::toUtf8(message);
}

} // namespace path_checks
