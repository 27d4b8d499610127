#include "TruePeakLimit.h"

juce::String TruePeakLimit::limitText() const
{
    auto text = juce::String(limitDbtp, 2);
    if (text.endsWithChar('0'))
        text = text.dropLastCharacters(1);
    return text + " dBTP";
}

juce::String TruePeakLimit::verdict() const
{
    const auto limit = "the " + limitText() + " limit";
    if (!exceeded())
    {
        const auto below = std::isfinite(outputDbtp)
                               ? " (" + juce::String(limitDbtp - outputDbtp, 2) + " dB below it)"
                               : juce::String(" (silent)");
        return "within " + limit + below;
    }
    const auto tenths = std::round((outputDbtp - limitDbtp) * 10.0);
    const auto excess = tenths >= 1.0 ? juce::String(tenths / 10.0, 1) : juce::String("less than 0.1");
    return "over " + limit + " by " + excess + " dB";
}

juce::String TruePeakLimit::conflictWithTarget(double targetLufs) const
{
    return "the " + juce::String(targetLufs, 1) + " LUFS target and the " + limitText() +
           " limit cannot both be met with these settings";
}
