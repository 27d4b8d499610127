#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ProgrammeMeter.h"

/** A ProgrammeMeter that measures on a thread of its own, so that a render's measurements run
    beside its processing instead of after it. Pieces are copied into a few slots that the thread
    empties in order; add() waits only when all of them are full, so memory stays at a few
    pieces. */
class BackgroundMeter
{
public:
    /** Other work on each piece, done on the meter's thread after the piece is measured. */
    using PieceWork = std::function<void(const juce::AudioBuffer<float>& piece, int numFrames)>;

    BackgroundMeter(int numChannels, double sampleRate, ProgrammeMeter::Scope scope, int largestPiece,
                    ProgrammeMeter::Meters meters = ProgrammeMeter::Meters::own,
                    PieceWork alsoOnEachPiece = {});
    ~BackgroundMeter();

    /** Copies the frames for measuring; the caller's buffer is free again on return. */
    void add(const juce::AudioBuffer<float>& buffer, int start, int numFrames);

    /** See ProgrammeMeter::recordShortTermInto; called before anything is added. */
    void recordShortTermInto(std::vector<float>* series) { meter.recordShortTermInto(series); }

    /** Waits until everything added has been measured (and had the other work done). */
    ProgrammeLoudness result();

private:
    void measureQueuedPieces();

    ProgrammeMeter meter; // used by the worker only, and by result() once the queue is empty
    PieceWork pieceWork;  // called by the worker only
    std::vector<juce::AudioBuffer<float>> slots;
    std::vector<int> slotFrames;

    // Guarded by lock: which slots hold pieces not yet measured.
    std::mutex lock;
    std::condition_variable changed;
    size_t firstQueued = 0, numQueued = 0;
    bool stopping = false;

    std::thread worker;
};
