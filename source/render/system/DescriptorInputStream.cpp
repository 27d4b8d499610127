#include "DescriptorInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
constexpr int readAheadBytes = 1 << 18;
}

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
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    fileIdentity = {info.st_dev, info.st_ino};
    length = (juce::int64) info.st_size;
}

DescriptorInputStream::~DescriptorInputStream()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

juce::int64 DescriptorInputStream::getTotalLength()
{
    return length;
}

bool DescriptorInputStream::isExhausted()
{
    return position >= length;
}

int DescriptorInputStream::read(void* destination, int maxBytesToRead)
{
    if (descriptor < 0 || maxBytesToRead <= 0)
        return 0;

    auto* bytes = static_cast<char*>(destination);
    int total = 0;
    while (total < maxBytesToRead)
    {
        if (position < bufferStart || position >= bufferStart + bufferLength)
        {
            // Refill from the current position; nothing more there is the end of the file.
            bufferStart = position;
            bufferLength = 0;
            ssize_t got = 0;
            do
                got = ::pread(descriptor, buffer.get(), readAheadBytes, (off_t) position);
            while (got < 0 && errno == EINTR);
            if (got <= 0)
                break;
            bufferLength = (int) got;
        }
        const auto offset = (int) (position - bufferStart);
        const auto count = juce::jmin(maxBytesToRead - total, bufferLength - offset);
        std::memcpy(bytes + total, buffer.get() + offset, (size_t) count);
        total += count;
        position += count;
    }
    return total;
}

juce::int64 DescriptorInputStream::getPosition()
{
    return position;
}

bool DescriptorInputStream::setPosition(juce::int64 newPosition)
{
    position = juce::jmax((juce::int64) 0, newPosition);
    return true;
}
