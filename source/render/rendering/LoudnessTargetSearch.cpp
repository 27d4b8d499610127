#include "LoudnessTargetSearch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
struct Trial
{
    float gainDb;
    double lufs;
};
/** The loudness's rise per dB of gain seen between two trials on one side of the target, for
    the step towards it: 1 (dB for LU) from a single trial. A clipper (or a trim for a ceiling)
    makes the loudness rise slower than the gain, never faster; a step is at most a few times the
    distance, so that one flat stretch measured does not throw the next trial across the range. */
double slopeBetween(const std::optional<Trial>& farther, const Trial& closer)
{
    constexpr double flattestSlope = 0.25;
    if (!farther || !std::isfinite(farther->lufs) || farther->gainDb == closer.gainDb)
        return 1.0;
    const auto slope = (closer.lufs - farther->lufs) / (double) (closer.gainDb - farther->gainDb);
    return std::isfinite(slope) ? std::clamp(slope, flattestSlope, 1.0) : 1.0;
}
} // namespace

LoudnessTargetSearch::Result LoudnessTargetSearch::run(const std::function<double(float)>& measure,
                                                       double targetLufs, float startGainDb,
                                                       float lowestGainDb, float highestGainDb)
{
    constexpr float narrowestBracketDb = 0.005f;
    std::vector<Trial> trials;
    auto distance = [targetLufs](const Trial& trial)
    { return std::isfinite(trial.lufs) ? std::abs(trial.lufs - targetLufs) : HUGE_VAL; };
    auto best = [&]
    {
        return *std::min_element(trials.begin(), trials.end(),
                                 [&](auto& a, auto& b) { return distance(a) < distance(b); });
    };

    auto gain = std::clamp(startGainDb, lowestGainDb, highestGainDb);
    for (;;)
    {
        trials.push_back({gain, measure(gain)});
        if (distance(best()) <= 0.5 * toleranceLu || (int) trials.size() >= mostTrials)
            break;

        // The closest trials on either side of the target, and the next closest on the same
        // side; a silent output counts as below it.
        std::optional<Trial> below, above, belowThat, aboveThat;
        for (const auto& trial : trials)
        {
            if (trial.lufs < targetLufs && (!below || trial.gainDb > below->gainDb))
            {
                belowThat = below;
                below = trial;
            }
            else if (trial.lufs < targetLufs && (!belowThat || trial.gainDb > belowThat->gainDb))
                belowThat = trial;
            if (trial.lufs > targetLufs && (!above || trial.gainDb < above->gainDb))
            {
                aboveThat = above;
                above = trial;
            }
            else if (trial.lufs > targetLufs && (!aboveThat || trial.gainDb < aboveThat->gainDb))
                aboveThat = trial;
        }

        float next = 0.0f;
        if (below && above)
        {
            if (above->gainDb - below->gainDb < narrowestBracketDb)
                break;
            const auto slope = (above->lufs - below->lufs) / (double) (above->gainDb - below->gainDb);
            next = below->gainDb + (float) ((targetLufs - below->lufs) / slope);
            // Interpolation that lands next to a bracket end shrinks the bracket too slowly.
            const auto margin = 0.05f * (above->gainDb - below->gainDb);
            if (!(next > below->gainDb + margin && next < above->gainDb - margin))
                next = 0.5f * (below->gainDb + above->gainDb);
        }
        else if (below)
        {
            if (below->gainDb >= highestGainDb)
                break;
            const auto step = (targetLufs - below->lufs) / slopeBetween(belowThat, *below);
            next = std::min(highestGainDb, below->gainDb + std::max(0.1f, (float) step));
        }
        else
        {
            if (above->gainDb <= lowestGainDb)
                break;
            const auto step = (above->lufs - targetLufs) / slopeBetween(aboveThat, *above);
            next = std::max(lowestGainDb, above->gainDb - std::max(0.1f, (float) step));
        }
        gain = next;
    }

    const auto chosen = best();
    return {chosen.gainDb, chosen.lufs, distance(chosen) <= toleranceLu, (int) trials.size()};
}
