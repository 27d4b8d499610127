#include "DescriptorInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

DescriptorInputStream::DescriptorInputStream(const std::string& path)
{
    // O_NONBLOCK so that opening a named pipe does not wait for a writer; only a regular file
    // is kept, and it reads as usual once the flag is cleared.
    const auto opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0)
    {
        openError = errno == ENOENT ? "no such file" : path_checks::systemError(errno);
        return;
    }

    struct stat info
    {
    };
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode))
    {
        openError = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        ::close(opened);
        return;
    }

    descriptor = opened;
    buffer.malloc(readAheadBytes);
    ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    fileIdentity = {(std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino};
    length = (juce::int64) info.st_size;
}

DescriptorInputStream::~DescriptorInputStream()
{
    if (isOpen())
        ::close((int) descriptor);
}

int DescriptorInputStream::readAt(char* destination, int bytes, juce::int64 offset)
{
    ssize_t got = 0;
    do
        got = ::pread((int) descriptor, destination, (size_t) bytes, (off_t) offset);
    while (got < 0 && errno == EINTR);
    return got > 0 ? (int) got : 0;
}
