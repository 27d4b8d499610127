#pragma once

#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "LoudnessTargetResult.h"

/** What a trial render at one input gain measured of its output, before any trim. */
struct TrialFigures
{
    double integratedLufs = -std::numeric_limits<double>::infinity();
    double truePeakDbtp = -std::numeric_limits<double>::infinity();
};

/** The input gain and the output trim that deliver a file (or an album) to a loudness target, a
    true-peak ceiling, or both: the gain brings the loudness, and a static trim after the clipper,
    which only ever lowers, brings the true peak under the ceiling. With both, the loudness sought
    is the one after the trim, so the gain rises until the clipper has taken enough peak away for
    the trimmed output to reach the target.

    Trials are kept by gain: a second search aiming lower (a lossy output whose encoder raised its
    peaks) renders only gains it has not tried. */
class DeliveryLevels
{
public:
    using RenderTrial = std::function<TrialFigures(float gainDb)>;

    DeliveryLevels(RenderTrial renderTrial, std::optional<double> targetLufs,
                   std::optional<double> ceilingDbtp, float startGainDb, float lowestGainDb,
                   float highestGainDb);

    struct Levels
    {
        float gainDb = 0.0f;
        double trimDb = 0.0;            // at most 0
        double truePeakDbtp = 0.0;      // expected after the trim (minus infinity for silence)
        LoudnessTargetResult target;    // with a target: the search, its loudness after the trim
        bool tooLoudForCeiling = false; // a target above the loudest the ceiling lets through
        double loudestUnderCeilingLufs = -std::numeric_limits<double>::infinity(); // of the gains tried
    };

    /** How far under the ceiling a trim puts the true peak, so that the last bits of the output
        (dither, rounding) cannot take it over. */
    static constexpr double marginDb = 0.05;

    /** The levels with the output's true peak at or under effectiveCeilingDbtp: a trial over it
        is trimmed to marginDb under it. The effective ceiling is the ceiling itself, or lower or
        higher by what a lossy encoder did to the peaks. Ignored without a ceiling. */
    Levels find(double effectiveCeilingDbtp) { return find(effectiveCeilingDbtp, targetLufs); }
    /** The same for an effective loudness target: the target itself, or higher or lower by what a
        lossy encoder did to the loudness. */
    Levels find(double effectiveCeilingDbtp, std::optional<double> effectiveTargetLufs);

    /** Trial renders so far. */
    int trialsRendered() const { return (int) tried.size(); }

    /** The trim, in dB, for a true peak under a ceiling: 0 at or under it, else down to marginDb
        under it. */
    static double trimFor(double truePeakDbtp, double ceilingDbtp);

private:
    const TrialFigures& trial(float gainDb);

    RenderTrial renderTrial;
    std::optional<double> targetLufs, ceilingDbtp;
    float startGainDb, lowestGainDb, highestGainDb;
    std::map<float, TrialFigures> tried;
};
