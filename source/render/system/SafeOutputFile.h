#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <juce_core/juce_core.h>

/** A file written beside its destination under a temporary name (".ostrel-render-" and six
    characters) and renamed into place only by commit(), so that a failed or interrupted write never
    leaves a partial file and never touches an earlier file at the destination. Without a commit the
    temporary file is removed. */
class SafeOutputFile
{
public:
    /** Creates the temporary file in the destination's folder; see isOpen() and error(). */
    explicit SafeOutputFile(std::string destination);
    ~SafeOutputFile();

    bool isOpen() const { return descriptor != -1; }
    /** Why the file could not be created or committed, in a few words. */
    const std::string& error() const { return problem; }
    const std::string& destination() const { return destinationPath; }
    /** Where the file is until the commit, for reading back what was written. */
    const std::string& temporary() const { return temporaryPath; }

    /** A stream into the temporary file (seekable, for writers that go back to fill in a header).
        It must be destroyed before commit(). */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Flushes the file to disk and renames it over the destination. */
    bool commit();

private:
    friend class DescriptorOutputStream;
    /** Writes every byte at the offset, through the platform's calls; false, with the failure
        noted, when the system would not. */
    bool writeAt(const char* bytes, size_t numBytes, juce::int64 offset);
    /** errorNumber: an errno value, a GetLastError() code on Windows. */
    void noteWriteFailure(int errorNumber);

    std::string destinationPath, temporaryPath, problem;
    std::intptr_t descriptor = -1; // a file descriptor, or a HANDLE (INVALID_HANDLE_VALUE is -1)
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE(SafeOutputFile)
};
