#include "DescriptorInputStream.h"

#include <cstring>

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
    if (!isOpen() || maxBytesToRead <= 0)
        return 0;

    auto* bytes = static_cast<char*>(destination);
    int total = 0;
    while (total < maxBytesToRead)
    {
        if (position < bufferStart || position >= bufferStart + bufferLength)
        {
            // Refill from the current position; nothing more there is the end of the file.
            bufferStart = position;
            bufferLength = readAt(buffer.get(), readAheadBytes, position);
            if (bufferLength == 0)
                break;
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
