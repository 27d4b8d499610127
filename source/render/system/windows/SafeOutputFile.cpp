#include "SafeOutputFile.h"

#include <windows.h>

#include <random>

#include "InterruptCleanup.h"
#include "PathChecks.h"
#include "WidePaths.h"

namespace
{
HANDLE handleOf(std::intptr_t descriptor)
{
    return reinterpret_cast<HANDLE>(descriptor);
}

/** Six characters for a temporary name, as mkstemp(3) picks them. */
std::string randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}() ^ (std::uint64_t) GetCurrentThreadId()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[pick(generator)];
    return suffix;
}
} // namespace

SafeOutputFile::SafeOutputFile(std::string destination)
    : destinationPath(std::move(destination))
{
    const auto folder = path_checks::folderOf(destinationPath);
    HANDLE opened = INVALID_HANDLE_VALUE;
    DWORD creationError = ERROR_SUCCESS;
    temporaryPath = interrupt_cleanup::createRegistered(
        [&]
        {
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                auto name = path_checks::joined(folder, ".ostrel-render-" + randomSuffix());
                // Shared for reading it back, and for deletion, so that the interrupt cleanup can
                // remove it while it is being written.
                opened = CreateFileW(wide_paths::forSystem(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
                if (opened != INVALID_HANDLE_VALUE)
                    return name;
                creationError = GetLastError();
                if (creationError != ERROR_FILE_EXISTS && creationError != ERROR_ALREADY_EXISTS)
                    break;
            }
            return std::string();
        });
    if (opened == INVALID_HANDLE_VALUE)
    {
        problem = path_checks::systemError((int) creationError);
        return;
    }
    descriptor = reinterpret_cast<std::intptr_t>(opened);
}

SafeOutputFile::~SafeOutputFile()
{
    if (isOpen())
        CloseHandle(handleOf(descriptor));
    if (!temporaryPath.empty())
        interrupt_cleanup::discard(temporaryPath);
}

bool SafeOutputFile::writeAt(const char* bytes, size_t numBytes, juce::int64 offset)
{
    while (numBytes > 0)
    {
        OVERLAPPED at{};
        at.Offset = (DWORD) ((std::uint64_t) offset & 0xffffffffu);
        at.OffsetHigh = (DWORD) ((std::uint64_t) offset >> 32);
        const auto piece = (DWORD) juce::jmin(numBytes, (size_t) 1 << 30);
        DWORD written = 0;
        if (WriteFile(handleOf(descriptor), bytes, piece, &written, &at) == 0)
        {
            noteWriteFailure((int) GetLastError());
            return false;
        }
        if (written == 0)
        {
            noteWriteFailure(ERROR_DISK_FULL);
            return false;
        }
        bytes += written;
        numBytes -= written;
        offset += written;
    }
    return true;
}

bool SafeOutputFile::commit()
{
    if (!isOpen() || writeFailed)
        return false;

    const auto flushed = FlushFileBuffers(handleOf(descriptor)) != 0;
    const auto flushError = GetLastError();
    const auto closed = CloseHandle(handleOf(descriptor)) != 0;
    const auto closeError = GetLastError();
    descriptor = -1;
    if (!flushed || !closed)
    {
        problem = path_checks::systemError((int) (!flushed ? flushError : closeError));
        return false;
    }

    if (!interrupt_cleanup::renameIntoPlace(temporaryPath, destinationPath))
    {
        const auto error = GetLastError();
        problem = path_checks::kindOf(destinationPath) == path_checks::Kind::folder
                      ? "a folder is in the way"
                      : path_checks::systemError((int) error);
        return false;
    }
    temporaryPath.clear();
    return true;
}
