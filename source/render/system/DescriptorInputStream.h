#pragma once

#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>

#include "PathChecks.h"

/** Reads a regular file through its own descriptor (a HANDLE on Windows), reading ahead in large
   pieces. The file is examined through the descriptor it was opened with, so what is checked is what
   is read. */
class DescriptorInputStream : public juce::InputStream
{
public:
    /** Opens the file; on failure isOpen() is false and error() says why in a few words. */
    explicit DescriptorInputStream(const std::string& path);
    ~DescriptorInputStream() override;

    bool isOpen() const { return descriptor != -1; }
    const std::string& error() const { return openError; }
    path_checks::FileIdentity identity() const { return fileIdentity; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    /** Up to bytes from the offset on, without moving the position: the count read, 0 at the end of
        the file or on an error. */
    int readAt(char* destination, int bytes, juce::int64 offset);

    std::intptr_t descriptor = -1; // a file descriptor, or a HANDLE (INVALID_HANDLE_VALUE is -1)
    std::string openError;
    path_checks::FileIdentity fileIdentity;
    juce::int64 length = 0, position = 0;

    // Read ahead: readers ask for a few kilobytes at a time.
    static constexpr int readAheadBytes = 1 << 18;
    juce::HeapBlock<char> buffer;
    juce::int64 bufferStart = 0;
    int bufferLength = 0;

    JUCE_DECLARE_NON_COPYABLE(DescriptorInputStream)
};
