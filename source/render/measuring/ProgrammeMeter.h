#pragma once

#include <ebur128.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "LoudnessMeter.h"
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
    /** The integrated loudness's gating blocks (our meters only), for the loudness of several
        programmes measured as one. */
    std::shared_ptr<const LoudnessHistogram> gatingBlocks;
};

/** Measures a programme fed in pieces, figure for figure as libebur128 measures it in its
    histogram mode, which keeps memory constant whatever the length (block loudness is kept in
    0.1 LU steps, so figures are within a few hundredths of a LU of the exact gated means).
    Short-term loudness (3 s windows) is read every 100 ms for its maximum. Channels follow
    libebur128's order (L, R, C, Ls, Rs); a six-channel programme is taken as 5.1 in WAV order,
    with its LFE channel left out. A LoudnessMeter and a TruePeakMeter give libebur128's figures
    at a fraction of its cost, unless libebur128 itself is asked for. */
class ProgrammeMeter
{
public:
    enum class Scope
    {
        everything,
        integratedOnly,    // what a loudness-target trial needs, at less cost
        integratedAndPeaks // and the peaks, for a trial under a true-peak ceiling
    };

    enum class Meters
    {
        own,       // LoudnessMeter and TruePeakMeter
        libebur128 // the reference library itself, for anyone who must quote it
    };

    ProgrammeMeter(int numChannels, double sampleRate, Scope scope = Scope::everything,
                   Meters meters = Meters::own);
    ~ProgrammeMeter();

    void add(const juce::AudioBuffer<float>& buffer, int start, int numFrames);
    ProgrammeLoudness result() const;

    /** Gives every 100 ms reading of the short-term loudness to the series (LUFS, minus infinity
        for silence; libebur128's readings, or within 1e-9 LU of them from libebur128 itself),
        complete once result() is asked for; called before anything is added, with everything
        measured. */
    void recordShortTermInto(std::vector<float>* series);

private:
    void addToLibrary(const juce::AudioBuffer<float>& buffer, int start, int numFrames);
    void takeShortTermStep();
    ProgrammeLoudness libraryResult() const;

    Scope scope;
    int channels;
    int framesPerStep;                       // 100 ms, as libebur128 rounds it down
    std::unique_ptr<LoudnessMeter> loudness; // none when libebur128 measures
    std::unique_ptr<TruePeakMeter> peaks;    // none when libebur128 measures them, or nothing does
    std::vector<float>* shortTermSeries = nullptr;

    // libebur128, when it measures.
    ebur128_state* state = nullptr;
    int framesSinceStep = 0;
    // libebur128's 100 ms is framesPerStep long and its 3 s window thirty of them (whole rates in 10 Hz)
    bool stepsTileTheWindow;
    double maxShortTerm = ProgrammeLoudness::none;
    std::array<double, 30> stepEnergies{}; // the last 3 s, in 100 ms steps
    size_t nextStep = 0;
    std::vector<float> interleaved;

    JUCE_DECLARE_NON_COPYABLE(ProgrammeMeter)
};
