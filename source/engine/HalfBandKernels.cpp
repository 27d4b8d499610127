#include "HalfBandKernels.h"

#include <cstring>
#include <utility>
// Compiled with -ffp-contract=off: a multiply and an add are never fused, so both instruction
// sets round like JUCE's scalar loop and like each other.
namespace half_band_kernels
{
namespace
{
#define OSTREL_ALWAYS_INLINE inline __attribute__((always_inline))

template <int lanes>
struct VectorTypes;

template <>
struct VectorTypes<4> // one SSE register
{
    using Vector = float __attribute__((vector_size(16)));
    using Lanes = int __attribute__((vector_size(16)));
};

template <>
struct VectorTypes<8> // one AVX register
{
    using Vector = float __attribute__((vector_size(32)));
    using Lanes = int __attribute__((vector_size(32)));
};

template <typename Lanes, typename Select, std::size_t... k>
constexpr Lanes makeLanes(Select select, std::index_sequence<k...>)
{
    return Lanes{select((int) k)...};
}

/** The kernels for vectors of `lanes` floats, each step of outputsPerStep outputs in
    outputsPerStep / lanes independent sums: enough of them to keep both floating-point ports busy
    while each waits for its previous addition, few enough to stay in registers. */
template <int lanes>
struct Kernels
{
    using Vector = typename VectorTypes<lanes>::Vector;
    using Lanes = typename VectorTypes<lanes>::Lanes;
    static constexpr int vectorsPerStep = outputsPerStep / lanes;
    static_assert(vectorsPerStep % 2 == 0, "the shuffles pair a step's vectors two by two");

    static constexpr auto indices = std::make_index_sequence<lanes>();
    // Over two vectors a and b (lanes 0 .. lanes - 1 and lanes .. 2 lanes - 1): a and b interleaved,
    // first and second half, and the even-numbered and odd-numbered lanes of a followed by b.
    static constexpr Lanes interleaveLow =
        makeLanes<Lanes>([](int k) { return k / 2 + (k % 2) * lanes; }, indices);
    static constexpr Lanes interleaveHigh =
        makeLanes<Lanes>([](int k) { return lanes / 2 + k / 2 + (k % 2) * lanes; }, indices);
    static constexpr Lanes evenLanes = makeLanes<Lanes>([](int k) { return 2 * k; }, indices);
    static constexpr Lanes oddLanes = makeLanes<Lanes>([](int k) { return 2 * k + 1; }, indices);

    /** The lanes of a and b that mask picks (0 .. lanes - 1 from a, lanes .. 2 lanes - 1 from b):
        GCC's shuffle builtin; with clang (the fuzz build) lane by lane, which it folds into one. */
    static OSTREL_ALWAYS_INLINE Vector shuffle(Vector a, Vector b, Lanes mask)
    {
#if defined(__clang__)
        Vector picked;
        for (int k = 0; k < lanes; ++k)
            picked[k] = mask[k] < lanes ? a[mask[k]] : b[mask[k] - lanes];
        return picked;
#else
        return __builtin_shuffle(a, b, mask);
#endif
    }

    static OSTREL_ALWAYS_INLINE Vector load(const float* source)
    {
        Vector v;
        std::memcpy(&v, source, sizeof(v));
        return v;
    }

    static OSTREL_ALWAYS_INLINE void store(float* destination, Vector v)
    {
        std::memcpy(destination, &v, sizeof(v));
    }

    static OSTREL_ALWAYS_INLINE Vector broadcast(float x)
    {
        return Vector{} + x;
    }

    /** The folded pairs for the step's outputs x[0 .. outputsPerStep), each summed in the order
        j = 0, 1, ..., m. */
    static OSTREL_ALWAYS_INLINE void sumPairs(const float* x, const Taps& taps,
                                              Vector (&sums)[vectorsPerStep])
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

    /** The down stage's outputs for one step: the pairs over `even`, then the centre term. */
    static OSTREL_ALWAYS_INLINE void downsampleStep(const float* even, const float* odd, const Taps& taps,
                                                    Vector (&outputs)[vectorsPerStep])
    {
        sumPairs(even, taps, outputs);
        const Vector centre = broadcast(taps.centre);
        for (int v = 0; v < vectorsPerStep; ++v)
            outputs[v] += load(odd - taps.centreDelay + v * lanes) * centre;
    }

    static OSTREL_ALWAYS_INLINE void upsampleInterleaved(const float* input, int count, const Taps& taps,
                                                         float* output)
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
                store(destination, shuffle(even[v], odd, interleaveLow));
                store(destination + lanes, shuffle(even[v], odd, interleaveHigh));
            }
        }
    }

    static OSTREL_ALWAYS_INLINE void upsampleSplit(const float* input, int count, const Taps& taps,
                                                   float* evenOutput, float* oddOutput)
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

    static OSTREL_ALWAYS_INLINE void downsampleSplit(const float* even, const float* odd, int count,
                                                     const Taps& taps, float* evenOutput, float* oddOutput)
    {
        for (int i = 0; i < count; i += outputsPerStep)
        {
            Vector outputs[vectorsPerStep];
            downsampleStep(even + i, odd + i, taps, outputs);
            for (int v = 0; v < vectorsPerStep; v += 2)
            {
                const int half = (i + v * lanes) / 2;
                store(evenOutput + half, shuffle(outputs[v], outputs[v + 1], evenLanes));
                store(oddOutput + half, shuffle(outputs[v], outputs[v + 1], oddLanes));
            }
        }
    }

    static OSTREL_ALWAYS_INLINE void downsampleTo(const float* even, const float* odd, int count,
                                                  const Taps& taps, float* output)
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
};

using Sse = Kernels<4>;
using Avx = Kernels<8>;

// The eight-lane versions, compiled for CPUs with AVX2 (vectors of eight floats without AVX would
// live in memory, so every x86-64 gets the four-lane ones).
#define OSTREL_AVX2 __attribute__((target("avx2")))
OSTREL_AVX2 void upsampleInterleavedAvx(const float* input, int count, const Taps& taps, float* output)
{
    Avx::upsampleInterleaved(input, count, taps, output);
}
OSTREL_AVX2 void upsampleSplitAvx(const float* input, int count, const Taps& taps, float* evenOutput,
                                  float* oddOutput)
{
    Avx::upsampleSplit(input, count, taps, evenOutput, oddOutput);
}
OSTREL_AVX2 void downsampleSplitAvx(const float* even, const float* odd, int count, const Taps& taps,
                                    float* evenOutput, float* oddOutput)
{
    Avx::downsampleSplit(even, odd, count, taps, evenOutput, oddOutput);
}
OSTREL_AVX2 void downsampleToAvx(const float* even, const float* odd, int count, const Taps& taps,
                                 float* output)
{
    Avx::downsampleTo(even, odd, count, taps, output);
}

} // namespace

void upsampleInterleaved(const float* input, int count, const Taps& taps, float* output,
                         kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        upsampleInterleavedAvx(input, count, taps, output);
    else
        Sse::upsampleInterleaved(input, count, taps, output);
}

void upsampleSplit(const float* input, int count, const Taps& taps, float* evenOutput, float* oddOutput,
                   kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        upsampleSplitAvx(input, count, taps, evenOutput, oddOutput);
    else
        Sse::upsampleSplit(input, count, taps, evenOutput, oddOutput);
}

void downsampleSplit(const float* even, const float* odd, int count, const Taps& taps, float* evenOutput,
                     float* oddOutput, kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        downsampleSplitAvx(even, odd, count, taps, evenOutput, oddOutput);
    else
        Sse::downsampleSplit(even, odd, count, taps, evenOutput, oddOutput);
}

void downsampleTo(const float* even, const float* odd, int count, const Taps& taps, float* output,
                  kernel_sets::KernelSet set)
{
    if (set == kernel_sets::KernelSet::avx2)
        downsampleToAvx(even, odd, count, taps, output);
    else
        Sse::downsampleTo(even, odd, count, taps, output);
}

} // namespace half_band_kernels
