#include "SafeOutputFile.h"

#include "PathChecks.h"

/** Writes through the file's descriptor at its own position; failures go to the owner. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream(SafeOutputFile& ownerFile)
        : owner(ownerFile)
    {
    }

    void flush() override {}
    bool setPosition(juce::int64 newPosition) override
    {
        position = newPosition;
        return true;
    }
    juce::int64 getPosition() override { return position; }

    bool write(const void* data, size_t numBytes) override
    {
        if (!owner.writeAt(static_cast<const char*>(data), numBytes, position))
            return false;
        position += (juce::int64) numBytes;
        return true;
    }

private:
    SafeOutputFile& owner;
    juce::int64 position = 0;
};

std::unique_ptr<juce::OutputStream> SafeOutputFile::createStream()
{
    return std::make_unique<DescriptorOutputStream>(*this);
}

void SafeOutputFile::noteWriteFailure(int errorNumber)
{
    if (!writeFailed)
        problem = path_checks::systemError(errorNumber);
    writeFailed = true;
}
