#include "SampleQuantiser.h"

#include <cmath>

SampleQuantiser::SampleQuantiser(int bits, bool dither)
    : shift(32 - bits)
    , scale(std::ldexp(1.0, bits - 1))
    , lowest(-scale)
    , highest(scale - 1.0)
    , addDither(dither)
{
}

double SampleQuantiser::uniform()
{
    // xorshift64*: fast, and plenty for noise
    noiseState ^= noiseState >> 12;
    noiseState ^= noiseState << 25;
    noiseState ^= noiseState >> 27;
    return (double) ((noiseState * 0x2545f4914f6cdd1dull) >> 11) * 0x1.0p-53;
}

std::int32_t SampleQuantiser::quantise(float sample)
{
    auto value = (double) sample * scale;
    if (addDither)
        value += uniform() - uniform();
    if (!(value >= lowest)) // NaN too
        value = std::isnan(value) ? 0.0 : lowest;
    if (value > highest)
        value = highest;
    // Within the range now, so the rounded value fits; shifted as unsigned, as negatives may not be.
    const auto rounded = (std::int32_t) std::llround(value);
    return (std::int32_t)((std::uint32_t) rounded << shift);
}
