#pragma once

#include "ArvoAudioProcessor.h"

namespace testing_support
{

/** Sets a parameter in its real units (dB, drive factor, 0 or 1), as a host would. */
inline void setRanged(ostrel::ArvoAudioProcessor& processor, const char* id, float ranged)
{
    auto& parameter = processor.state.getParameter(id);
    parameter.setValue(parameter.normalise(ranged));
}

} // namespace testing_support
