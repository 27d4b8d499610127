#include "SafeOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "InterruptCleanup.h"
#include "PathChecks.h"

namespace
{
/** The permissions a new file gets from the process's umask (read once: umask can only be read
    by setting it). */
mode_t newFileMode()
{
    static std::once_flag once;
    static mode_t mode = 0644;
    std::call_once(once,
                   []
                   {
                       const auto mask = ::umask(022);
                       ::umask(mask);
                       mode = 0666 & ~mask;
                   });
    return mode;
}
} // namespace

SafeOutputFile::SafeOutputFile(std::string destination)
    : destinationPath(std::move(destination))
{
    newFileMode();
    auto pattern = path_checks::joined(path_checks::folderOf(destinationPath), ".ostrel-render-XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    int opened = -1;
    temporaryPath = interrupt_cleanup::createRegistered(
        [&]
        {
            opened = ::mkostemp(name.data(), O_CLOEXEC);
            return opened >= 0 ? std::string(name.data()) : std::string();
        });
    if (opened < 0)
    {
        problem = path_checks::systemError(errno);
        return;
    }
    descriptor = opened;

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing
    {
    };
    const auto replacing = ::stat(destinationPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    ::fchmod(opened, replacing ? (existing.st_mode & 07777) : newFileMode());
}

SafeOutputFile::~SafeOutputFile()
{
    if (isOpen())
        ::close((int) descriptor);
    if (!temporaryPath.empty())
        interrupt_cleanup::discard(temporaryPath);
}

bool SafeOutputFile::writeAt(const char* bytes, size_t numBytes, juce::int64 offset)
{
    while (numBytes > 0)
    {
        const auto written = ::pwrite((int) descriptor, bytes, numBytes, (off_t) offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            noteWriteFailure(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += written;
        numBytes -= (size_t) written;
        offset += written;
    }
    return true;
}

bool SafeOutputFile::commit()
{
    if (!isOpen() || writeFailed)
        return false;

    const auto synced = ::fsync((int) descriptor) == 0;
    const auto syncError = errno;
    const auto closed = ::close((int) descriptor) == 0;
    const auto closeError = errno;
    descriptor = -1;
    if (!synced || !closed)
    {
        problem = path_checks::systemError(!synced ? syncError : closeError);
        return false;
    }

    if (!interrupt_cleanup::renameIntoPlace(temporaryPath, destinationPath))
    {
        problem = errno == EISDIR ? "a folder is in the way" : path_checks::systemError(errno);
        return false;
    }
    temporaryPath.clear();

    // The rename itself reaches the disk with the folder.
    const auto folder =
        ::open(path_checks::folderOf(destinationPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
