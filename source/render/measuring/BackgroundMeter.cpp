#include "BackgroundMeter.h"

namespace
{
constexpr size_t numSlots = 4;
}

BackgroundMeter::BackgroundMeter(int numChannels, double sampleRate, ProgrammeMeter::Scope scope,
                                 int largestPiece, ProgrammeMeter::Meters meters, PieceWork alsoOnEachPiece)
    : meter(numChannels, sampleRate, scope, meters)
    , pieceWork(std::move(alsoOnEachPiece))
    , slots(numSlots, juce::AudioBuffer<float>(numChannels, largestPiece))
    , slotFrames(numSlots, 0)
    , worker([this] { measureQueuedPieces(); })
{
}

BackgroundMeter::~BackgroundMeter()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void BackgroundMeter::add(const juce::AudioBuffer<float>& buffer, int start, int numFrames)
{
    size_t slot = 0;
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return numQueued < numSlots; });
        slot = (firstQueued + numQueued) % numSlots;
    }

    // The worker does not touch a slot outside the queue.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        slots[slot].copyFrom(channel, 0, buffer, channel, start, numFrames);
    slotFrames[slot] = numFrames;

    {
        const std::lock_guard<std::mutex> guard(lock);
        ++numQueued;
    }
    changed.notify_all();
}

ProgrammeLoudness BackgroundMeter::result()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return numQueued == 0; });
    return meter.result();
}

void BackgroundMeter::measureQueuedPieces()
{
    for (;;)
    {
        size_t slot = 0;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [this] { return numQueued > 0 || stopping; });
            if (numQueued == 0)
                return;
            slot = firstQueued;
        }

        meter.add(slots[slot], 0, slotFrames[slot]);
        if (pieceWork)
            pieceWork(slots[slot], slotFrames[slot]);

        {
            const std::lock_guard<std::mutex> guard(lock);
            firstQueued = (firstQueued + 1) % numSlots;
            --numQueued;
        }
        changed.notify_all();
    }
}
