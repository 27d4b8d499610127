#include "DescriptorInputStream.h"

#include <windows.h>

#include "WidePaths.h"

namespace
{
HANDLE handleOf(std::intptr_t descriptor)
{
    return reinterpret_cast<HANDLE>(descriptor);
}
} // namespace

DescriptorInputStream::DescriptorInputStream(const std::string& path)
{
    // Others may go on reading, writing, renaming or removing the file while it is read, as they
    // may on POSIX.
    const auto opened = CreateFileW(wide_paths::forSystem(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            openError = "no such file";
        else if (path_checks::kindOf(path) ==
                 path_checks::Kind::folder) // a folder opens only for its attributes
            openError = "a folder, not a file";
        else
            openError = path_checks::systemError((int) error);
        return;
    }

    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(opened) != FILE_TYPE_DISK || GetFileInformationByHandle(opened, &information) == 0 ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    {
        openError = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "a folder, not a file"
                                                                                   : "not a regular file";
        CloseHandle(opened);
        return;
    }

    descriptor = reinterpret_cast<std::intptr_t>(opened);
    buffer.malloc(readAheadBytes);
    fileIdentity = {information.dwVolumeSerialNumber,
                    ((std::uint64_t) information.nFileIndexHigh << 32) | information.nFileIndexLow};
    length = (juce::int64)(((std::uint64_t) information.nFileSizeHigh << 32) | information.nFileSizeLow);
}

DescriptorInputStream::~DescriptorInputStream()
{
    if (isOpen())
        CloseHandle(handleOf(descriptor));
}

int DescriptorInputStream::readAt(char* destination, int bytes, juce::int64 offset)
{
    // A read at an offset of its own, as pread(2): the handle's own position is not used.
    OVERLAPPED at{};
    at.Offset = (DWORD) ((std::uint64_t) offset & 0xffffffffu);
    at.OffsetHigh = (DWORD) ((std::uint64_t) offset >> 32);
    DWORD got = 0;
    if (ReadFile(handleOf(descriptor), destination, (DWORD) bytes, &got, &at) == 0)
        return 0;
    return (int) got;
}
