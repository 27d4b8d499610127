#include "DeliveryLevels.h"

#include <algorithm>
#include <cmath>

#include "LoudnessTargetSearch.h"

DeliveryLevels::DeliveryLevels(RenderTrial render, std::optional<double> target,
                               std::optional<double> ceiling, float startGain, float lowestGain,
                               float highestGain)
    : renderTrial(std::move(render))
    , targetLufs(target)
    , ceilingDbtp(ceiling)
    , startGainDb(std::clamp(startGain, lowestGain, highestGain))
    , lowestGainDb(lowestGain)
    , highestGainDb(highestGain)
{
}

double DeliveryLevels::trimFor(double truePeakDbtp, double ceiling)
{
    return std::isfinite(truePeakDbtp) && truePeakDbtp > ceiling ? ceiling - marginDb - truePeakDbtp : 0.0;
}

const TrialFigures& DeliveryLevels::trial(float gainDb)
{
    auto found = tried.find(gainDb);
    if (found == tried.end())
        found = tried.emplace(gainDb, renderTrial(gainDb)).first;
    return found->second;
}

DeliveryLevels::Levels DeliveryLevels::find(double effectiveCeilingDbtp,
                                            std::optional<double> effectiveTargetLufs)
{
    const auto aim = ceilingDbtp ? effectiveCeilingDbtp : HUGE_VAL;
    auto trimmedLoudness = [&](const TrialFigures& figures)
    { return figures.integratedLufs + trimFor(figures.truePeakDbtp, aim); };

    Levels levels;
    levels.gainDb = startGainDb;
    if (effectiveTargetLufs)
    {
        // A search again (a lower effective ceiling) starts where the last one ended.
        levels.target =
            LoudnessTargetSearch::run([&](float gainDb) { return trimmedLoudness(trial(gainDb)); },
                                      *effectiveTargetLufs, startGainDb, lowestGainDb, highestGainDb);
        levels.gainDb = startGainDb = levels.target.gainDb;
    }
    const auto& chosen = trial(levels.gainDb);
    levels.trimDb = trimFor(chosen.truePeakDbtp, aim);
    levels.truePeakDbtp = chosen.truePeakDbtp + levels.trimDb;

    if (effectiveTargetLufs && ceilingDbtp)
    {
        for (const auto& [gainDb, figures] : tried)
            levels.loudestUnderCeilingLufs =
                std::max(levels.loudestUnderCeilingLufs, trimmedLoudness(figures));
        levels.tooLoudForCeiling = !levels.target.reached && levels.target.outputLufs < *effectiveTargetLufs;
    }
    return levels;
}
