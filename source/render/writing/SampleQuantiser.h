#pragma once

#include <cstdint>

/** Rounds samples (full scale at +-1.0) to a number of bits, optionally with TPDF dither: the sum
    of two independent uniform noises of one LSB each, added before rounding, so that the rounding
    error becomes steady noise that does not follow the signal. Results are left-aligned in 32 bits
    (libsndfile's integer convention): a 16-bit sample s is s << 16. Out-of-range values clip; NaN
    becomes 0. Deterministic: the same samples give the same result. */
class SampleQuantiser
{
public:
    SampleQuantiser(int bits, bool dither);

    std::int32_t quantise(float sample);

private:
    double uniform();

    int shift;
    double scale, lowest, highest;
    bool addDither;
    std::uint64_t noiseState = 0x9e3779b97f4a7c15ull;
};
