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

        // The closest trials on either side of the target; a silent output counts as below it.
        std::optional<Trial> below, above;
        for (const auto& trial : trials)
        {
            if (trial.lufs < targetLufs && (!below || trial.gainDb > below->gainDb))
                below = trial;
            if (trial.lufs > targetLufs && (!above || trial.gainDb < above->gainDb))
                above = trial;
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
            next =
                std::min(highestGainDb, below->gainDb + std::max(0.1f, (float) (targetLufs - below->lufs)));
        }
        else
        {
            if (above->gainDb <= lowestGainDb)
                break;
            next = std::max(lowestGainDb, above->gainDb - std::max(0.1f, (float) (above->lufs - targetLufs)));
        }
        gain = next;
    }

    const auto chosen = best();
    return {chosen.gainDb, chosen.lufs, distance(chosen) <= toleranceLu, (int) trials.size()};
}
