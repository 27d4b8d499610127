#include "HalfBandKernels.h"

#include <cstring>

#include "FunctionClones.h"

// Compiled with -ffp-contract=off: a multiply and an add are never fused, so every clone rounds
// like JUCE's scalar loop and like each other.
namespace half_band_kernels
{
namespace
{
// Eight floats: one AVX register, or two SSE registers on CPUs without AVX.
using Vector = float __attribute__((vector_size(32)));
using Lanes = int __attribute__((vector_size(32)));

constexpr int lanes = 8;
constexpr int vectorsPerStep = outputsPerStep / lanes;
static_assert(vectorsPerStep == 4, "the shuffles below pair the step's vectors two by two");

#define OSTREL_ALWAYS_INLINE inline __attribute__((always_inline))

OSTREL_ALWAYS_INLINE Vector load(const float* source)
{
    Vector v;
    std::memcpy(&v, source, sizeof(v));
    return v;
}

OSTREL_ALWAYS_INLINE void store(float* destination, Vector v)
{
    std::memcpy(destination, &v, sizeof(v));
}

OSTREL_ALWAYS_INLINE Vector broadcast(float x)
{
    return Vector{} + x;
}

/** The folded pairs for the step's outputs x[0 .. outputsPerStep). Four independent sums keep
    both floating-point ports busy while each one waits for its previous addition. */
OSTREL_ALWAYS_INLINE void sumPairs(const float* x, const Taps& taps, Vector (&sums)[vectorsPerStep])
{
    const int span = 2 * taps.numPairs - 1;
    for (auto& sum : sums)
        sum = Vector{};
    for (int j = 0; j < taps.numPairs; ++j)
    {
        const Vector tap = broadcast(taps.pairs[j]);
        const float* older = x - span + j;
        const float* newer = x - j;
        for (int v = 0; v < vectorsPerStep; ++v)
            sums[v] += (load(older + v * lanes) + load(newer + v * lanes)) * tap;
    }
}

// Lane k of the first result is lane k / 2 of a (k even) or of b (k odd): a and b interleaved.
constexpr Lanes interleaveLow{0, 8, 1, 9, 2, 10, 3, 11};
constexpr Lanes interleaveHigh{4, 12, 5, 13, 6, 14, 7, 15};
// The even-numbered and the odd-numbered lanes of a followed by b.
constexpr Lanes evenLanes{0, 2, 4, 6, 8, 10, 12, 14};
constexpr Lanes oddLanes{1, 3, 5, 7, 9, 11, 13, 15};

/** The down stage's outputs for one step: the pairs over `even` plus the centre term. */
OSTREL_ALWAYS_INLINE void downsampleStep(const float* even, const float* odd, const Taps& taps,
                                         Vector (&outputs)[vectorsPerStep])
{
    sumPairs(even, taps, outputs);
    const Vector centre = broadcast(taps.centre);
    for (int v = 0; v < vectorsPerStep; ++v)
        outputs[v] += load(odd - taps.centreDelay + v * lanes) * centre;
}
} // namespace

OSTREL_CLONES void upsampleInterleaved(const float* input, int count, const Taps& taps, float* output)
{
    const Vector centre = broadcast(taps.centre);
    for (int i = 0; i < count; i += outputsPerStep)
    {
        Vector even[vectorsPerStep];
        sumPairs(input + i, taps, even);
        for (int v = 0; v < vectorsPerStep; ++v)
        {
            const Vector odd = load(input + i + v * lanes - taps.centreDelay) * centre;
            float* destination = output + 2 * (i + v * lanes);
            store(destination, __builtin_shuffle(even[v], odd, interleaveLow));
            store(destination + lanes, __builtin_shuffle(even[v], odd, interleaveHigh));
        }
    }
}

OSTREL_CLONES void upsampleSplit(const float* input, int count, const Taps& taps, float* evenOutput,
                                 float* oddOutput)
{
    const Vector centre = broadcast(taps.centre);
    for (int i = 0; i < count; i += outputsPerStep)
    {
        Vector even[vectorsPerStep];
        sumPairs(input + i, taps, even);
        for (int v = 0; v < vectorsPerStep; ++v)
        {
            store(evenOutput + i + v * lanes, even[v]);
            store(oddOutput + i + v * lanes, load(input + i + v * lanes - taps.centreDelay) * centre);
        }
    }
}

OSTREL_CLONES void downsampleSplit(const float* even, const float* odd, int count, const Taps& taps,
                                   float* evenOutput, float* oddOutput)
{
    for (int i = 0; i < count; i += outputsPerStep)
    {
        Vector outputs[vectorsPerStep];
        downsampleStep(even + i, odd + i, taps, outputs);
        for (int v = 0; v < vectorsPerStep; v += 2)
        {
            const int half = (i + v * lanes) / 2;
            store(evenOutput + half, __builtin_shuffle(outputs[v], outputs[v + 1], evenLanes));
            store(oddOutput + half, __builtin_shuffle(outputs[v], outputs[v + 1], oddLanes));
        }
    }
}

OSTREL_CLONES void downsampleTo(const float* even, const float* odd, int count, const Taps& taps,
                                float* output)
{
    for (int i = 0; i < count; i += outputsPerStep)
    {
        Vector outputs[vectorsPerStep];
        downsampleStep(even + i, odd + i, taps, outputs);
        if (count - i >= outputsPerStep)
        {
            for (int v = 0; v < vectorsPerStep; ++v)
                store(output + i + v * lanes, outputs[v]);
        }
        else
        {
            // The last, partial step: the caller's buffer ends at count.
            std::memcpy(output + i, outputs, sizeof(float) * (size_t) (count - i));
        }
    }
}

} // namespace half_band_kernels
