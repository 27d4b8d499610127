#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Hyperbolic tangent of a float, written without branches so that loops over it vectorise.

    tanh|x| = E / (E + 2) with E = expm1(2|x|). expm1 is reduced to r = 2|x| - k ln2, |r| <= ln2/2,
    evaluated by its Taylor series to degree 8 and scaled back by 2^k; there is no cancellation
    anywhere, so small arguments keep their relative accuracy. The result is within 1 ULP of the
    correctly rounded tanh over the whole float range (checked densely by the tests). */
inline float fastTanh(float x)
{
    constexpr float ln2Hi = 0.693145751953125f; // Cody-Waite split of ln 2: k * ln2Hi is exact
    constexpr float ln2Lo = 1.428606765330187e-06f;
    constexpr float invLn2 = 1.4426950408889634f;
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    // Beyond this tanh rounds to 1 in single precision, and 2|x| stays far from exp's overflow.
    constexpr float saturation = 9.5f;

    const float magnitude = std::min(std::fabs(x), saturation);
    const float y = magnitude + magnitude;

    const float k = (y * invLn2 + roundingShift) - roundingShift;
    const float r = (y - k * ln2Hi) - k * ln2Lo;

    // expm1(r) = r + r^2 (1/2 + r (1/6 + r (1/24 + ...)))
    float p = 1.0f / 40320.0f;
    p = p * r + 1.0f / 5040.0f;
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    const float expm1r = r + r * r * p;

    // The reconstruction expm1(y) = 2^k expm1(r) + (2^k - 1) and the quotient run in double
    // precision, so that the result is rounded to float once; 2^k is built in the exponent
    // field (0 <= k <= 28 here).
    const std::int32_t bits = ((std::int32_t) k + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    const double e = (double) scale * (double) expm1r + ((double) scale - 1.0);
    return std::copysign((float) (e / (e + 2.0)), x);
}
