#include "LossyDeliveryAim.h"

#include <algorithm>
#include <cmath>

#include "LoudnessTargetSearch.h"

LossyDeliveryAim::LossyDeliveryAim(std::optional<double> ceiling, std::optional<double> target)
    : ceilingDbtp(ceiling)
    , targetLufs(target)
    , aim{ceiling.value_or(0.0), target}
{
}

bool LossyDeliveryAim::overCeiling(const Figures& delivered) const
{
    return ceilingDbtp && std::isfinite(delivered.truePeakDbtp) && delivered.truePeakDbtp > *ceilingDbtp;
}

bool LossyDeliveryAim::meetsCeiling(const Figures& delivered, double trimDb) const
{
    if (!ceilingDbtp || !std::isfinite(delivered.truePeakDbtp))
        return true;
    if (overCeiling(delivered))
        return false;
    return targetLufs || trimDb == 0.0 || delivered.truePeakDbtp >= *ceilingDbtp - windowDb;
}

bool LossyDeliveryAim::meetsTarget(const Figures& delivered) const
{
    return !targetLufs || !std::isfinite(delivered.integratedLufs) ||
           std::abs(delivered.integratedLufs - *targetLufs) <= LoudnessTargetSearch::toleranceLu;
}

std::optional<LossyDeliveryAim::Aim> LossyDeliveryAim::next(const Figures& delivered, const Figures& expected)
{
    // Beyond the encodes allowed, one more only to come under the ceiling, aimed safely.
    const auto beyond = encodesDone >= mostEncodes;
    if (encodesDone > mostEncodes || (beyond && !overCeiling(delivered)))
        return std::nullopt;
    ++encodesDone;

    if (targetLufs && !meetsTarget(delivered))
        aim.targetLufs = *targetLufs - (delivered.integratedLufs - expected.integratedLufs);

    if (ceilingDbtp && std::isfinite(delivered.truePeakDbtp) && std::isfinite(expected.truePeakDbtp))
    {
        const auto rise = delivered.truePeakDbtp - expected.truePeakDbtp;
        largestRiseDb = std::max(largestRiseDb, rise);
        const auto safeAim = *ceilingDbtp - largestRiseDb - spreadMarginDb;
        if (targetLufs)
        {
            if (overCeiling(delivered))
                aim.ceilingDbtp = safeAim;
        }
        else
            aim.ceilingDbtp = beyond ? safeAim : *ceilingDbtp - rise;
    }
    return aim;
}
