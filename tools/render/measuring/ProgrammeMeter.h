#pragma once

#include <ebur128.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "TruePeakMeter.h"

/** Loudness and peak figures of a whole programme, after ITU-R BS.1770 and EBU R 128 / Tech 3341
    and 3342. Minus infinity stands for silence (no block above the gates, no sample above 0). */
struct ProgrammeLoudness
{
    static constexpr double none = -std::numeric_limits<double>::infinity();

    double integratedLufs = none;
    double loudnessRangeLu = 0.0;
    double maxShortTermLufs = none;
    double samplePeakDbfs = none;
    double truePeakDbtp = none;
};

/** Measures a programme fed in pieces with libebur128. Its histogram mode keeps memory constant
    whatever the length (block loudness is kept in 0.1 LU steps, so figures are within a few
    hundredths of a LU of the exact gated means). Short-term loudness (3 s windows) is read every
    100 ms for its maximum. Channels follow libebur128's order (L, R, C, Ls, Rs); a six-channel programme is
   taken as 5.1 in WAV order, with its LFE channel left out. Peaks are measured by a TruePeakMeter,
    which gives libebur128's figures at a fraction of its cost, unless libebur128 itself is asked
    for. */
class ProgrammeMeter
{
public:
    enum class Scope
    {
        everything,
        integratedOnly // what a loudness-target trial needs, at less cost
    };

    enum class PeakMeter
    {
        own,       // TruePeakMeter
        libebur128 // the reference library itself, for anyone who must quote it
    };

    ProgrammeMeter(int numChannels, double sampleRate, Scope scope = Scope::everything,
                   PeakMeter peakMeter = PeakMeter::own);
    ~ProgrammeMeter();

    void add(const juce::AudioBuffer<float>& buffer, int start, int numFrames);
    ProgrammeLoudness result() const;

    /** Appends every 100 ms reading of the short-term loudness to the series (LUFS, minus infinity
        for silence; within 1e-9 LU of libebur128's); called before anything is added, with
        everything measured. */
    void recordShortTermInto(std::vector<float>* series) { shortTermSeries = series; }

private:
    void takeShortTermStep();

    ebur128_state* state = nullptr;
    std::unique_ptr<TruePeakMeter> peaks; // none when libebur128 measures them, or nothing does
    Scope scope;
    int channels;
    int framesPerStep, framesSinceStep = 0; // 100 ms
    // libebur128's 100 ms is framesPerStep long and its 3 s window thirty of them (whole rates in 10 Hz)
    bool stepsTileTheWindow;
    double maxShortTerm = ProgrammeLoudness::none;
    std::array<double, 30> stepEnergies{}; // the last 3 s, in 100 ms steps
    size_t nextStep = 0;
    std::vector<float> interleaved;
    std::vector<float>* shortTermSeries = nullptr;

    JUCE_DECLARE_NON_COPYABLE(ProgrammeMeter)
};
