#pragma once

#include <cmath>
#include <deque>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "LoudnessHistogram.h"
#include "LoudnessKernels.h"

/** Integrated loudness, loudness range and short-term loudness of a programme fed in pieces,
    figure for figure as libebur128 1.2.6 gives them in EBUR128_MODE_HISTOGRAM, at a fraction of
    its cost.

    libebur128 keeps the squares of its K-weighted samples in a ring of 3 s (0.4 s when only the
    integrated loudness is measured) and sums each block or window over the ring in the ring's
    order, channel by channel. Sums in another order could differ in their last bits, so each
    block and window is still summed in that order; what is saved is doing it at all:

    - each piece between 100 ms steps (and readings) is also summed in any order, once, and a
      block or window whose figure those sums already decide (its histogram bin, or that a
      reading cannot be the largest) is not summed again. Two orders of summing the same squares
      differ by far less than the margin kept, so the decision is libebur128's;
    - the others are summed as the ring is rewritten: a running sum takes each square just before
      it is overwritten, in the ring's order, with others in the same pass.

    Channels follow libebur128's default map (1, 2, 3 channels as L, R, C; four as L, R, Ls, Rs;
    five as L, R, C, Ls, Rs; six as 5.1 in WAV order with its LFE left out; any further ones left
    out), surrounds weighted 1.41. Loudness in LUFS, range in LU. */
class LoudnessMeter
{
public:
    enum class Measures
    {
        everything,    // EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_S | EBUR128_MODE_HISTOGRAM
        integratedOnly // EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM
    };

    /** With everything measured, the short-term loudness is read every readingInterval frames
        (never if 0), as ebur128_loudness_shortterm would read it then. */
    LoudnessMeter(int numChannels, double sampleRate, Measures measures, int readingInterval = 0);

    /** False where libebur128 refuses the channel count or the rate: nothing is measured. */
    bool isMeasuring() const { return measuring; }

    /** Works out every short-term reading, not only those that may be the largest; called before
        anything is added. */
    void keepShortTermReadings() { keepReadings = true; }

    void add(const juce::AudioBuffer<float>& buffer, int start, int numFrames);

    struct Figures
    {
        double integratedLufs = 0.0;       // ebur128_loudness_global; minus infinity if no block counts
        double loudnessRangeLu = 0.0;      // ebur128_loudness_range
        double maxShortTermLufs = 0.0;     // the largest finite reading; minus infinity if none
        std::vector<double> shortTermLufs; // every reading, when kept (minus infinity for silence)
    };

    /** The figures of everything added so far. */
    Figures result() const;

    /** The gating blocks counted so far, for the loudness of several programmes together. */
    const LoudnessHistogram& gatingBlocks() const { return blocks; }

private:
    enum class Purpose
    {
        block,          // a 400 ms gating block, for the integrated loudness
        shortTermBlock, // a 3 s block every second, for the loudness range
        reading         // a short-term reading
    };

    /** A block or window summed in libebur128's order: its running sums, from the prefix or
        from 0, take the squares being replaced while the writing runs from firstWrite to
        endWrite. */
    struct Window
    {
        Purpose purpose;
        int length;           // frames
        size_t readingIndex;  // of a reading
        long long firstWrite; // frames since the start
        long long endWrite;
    };

    struct Piece
    {
        long long start;
        double energy; // sum of squares, channels weighted, in any order
    };

    struct Bounds
    {
        double lowest, highest; // of the energy libebur128 computes; highest at 0 means silence
    };

    long long nextBoundary(long long limit) const;
    void measureSegment(const float* const* channels, int offset, int numFrames);
    void atBoundary();
    void closePiece();
    Bounds energyBounds(int length) const;
    void countBlock(Purpose purpose, int length);
    void takeReading();
    void openWindow(Purpose purpose, int length, size_t readingIndex = 0);
    void completeWindow(const Window& window, const double* sums, LoudnessHistogram& blockHistogram,
                        LoudnessHistogram& shortTermHistogram, double& largest,
                        std::vector<double>& kept) const;
    double energyOf(const double* sums, int length) const;

    bool measuring = false, everythingMeasured = false, keepReadings = false;
    unsigned long rate = 0;
    int framesPer100ms = 0, ringFrames = 0, framesPerReading = 0;
    int lanes = 2, groups = 1, width = 2; // see loudness_kernels
    std::vector<int> usedChannels;        // in channel order
    std::vector<bool> surround;           // of each used channel: weighted 1.41
    loudness_kernels::Coefficients coefficients{};

    long long written = 0; // frames
    std::vector<double> filterState, prefix, pieceSum, ring;
    std::vector<float> silence; // what padding lanes read
    std::vector<const float*> laneInputs;
    loudness_kernels::Scratch scratch;

    std::deque<Piece> pieces;
    long long pieceStart = 0;

    std::vector<Window> activeWindows, pendingWindows;
    std::vector<double> activeSums, pendingSums; // [window][width], the former with the kernel's room

    LoudnessHistogram blocks, shortTermBlocks;
    double largestReading = -HUGE_VAL;  // LUFS
    double largestReadingAtLeast = 0.0; // energy that the largest reading surely reaches
    size_t numReadings = 0;
    std::vector<double> readings; // when kept

    JUCE_DECLARE_NON_COPYABLE(LoudnessMeter)
};
