#include "PlainFiles.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "PathChecks.h"
#include "WidePaths.h"

namespace plain_files
{

std::optional<std::string> readAll(const std::string& path, std::string& error)
{
    const auto fromStandardInput = path == "-";
    const auto handle = fromStandardInput
                            ? GetStdHandle(STD_INPUT_HANDLE)
                            : CreateFileW(wide_paths::forSystem(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
    {
        error = path_checks::systemError((int) GetLastError());
        return std::nullopt;
    }

    std::string bytes;
    char piece[65536];
    DWORD readError = ERROR_SUCCESS;
    for (;;)
    {
        DWORD got = 0;
        if (ReadFile(handle, piece, sizeof(piece), &got, nullptr) == 0)
        {
            // A pipe whose writer has finished ends so.
            if (GetLastError() != ERROR_BROKEN_PIPE)
                readError = GetLastError();
            break;
        }
        if (got == 0)
            break;
        bytes.append(piece, got);
    }
    if (!fromStandardInput)
        CloseHandle(handle);
    if (readError != ERROR_SUCCESS)
    {
        error = path_checks::systemError((int) readError);
        return std::nullopt;
    }
    return bytes;
}

std::FILE* openForWriting(const std::string& path, std::string& error)
{
    auto* stream = path == "-" ? stdout : _wfopen(wide_paths::forSystem(path).c_str(), L"wb");
    if (stream == nullptr)
        error = std::strerror(errno);
    return stream;
}

std::string writeError()
{
    return std::strerror(errno);
}

} // namespace plain_files
