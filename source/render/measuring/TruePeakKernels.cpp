#include "TruePeakKernels.h"

#include <cstring>

#include "KernelSets.h"

// Compiled with -ffp-contract=off: a multiply and an add are never fused, so every instruction
// set rounds like libebur128's scalar loop.
namespace true_peak_kernels
{
namespace
{
#define OSTREL_ALWAYS_INLINE inline __attribute__((always_inline))

template <int lanes>
struct VectorOf;

template <>
struct VectorOf<1>
{
    using Type = double;
};

template <>
struct VectorOf<2> // one SSE register
{
    using Type = double __attribute__((vector_size(16)));
};

template <>
struct VectorOf<4> // one AVX register
{
    using Type = double __attribute__((vector_size(32)));
};

/** Whole steps of `vectorsPerStep` vectors of `lanes` outputs: each tap's coefficient is loaded
    once for the step, and the step's sums are independent, so that both floating-point ports stay
    busy while each sum waits for its previous addition. */
template <int lanes, int vectorsPerStep>
struct Kernel
{
    using Vector = typename VectorOf<lanes>::Type;
    static constexpr int samplesPerStep = lanes * vectorsPerStep;
    static_assert((vectorsPerStep & (vectorsPerStep - 1)) == 0, "the step's peaks are paired off in a tree");

    static OSTREL_ALWAYS_INLINE Vector load(const double* source)
    {
        Vector v;
        std::memcpy(&v, source, sizeof(v));
        return v;
    }

    static OSTREL_ALWAYS_INLINE Vector broadcast(double x) { return Vector{} + x; }

    /** |v|, with NaN as 0: the peak starts at 0 and a NaN never exceeds it. */
    static OSTREL_ALWAYS_INLINE Vector magnitude(Vector v)
    {
        const Vector zero{};
        const Vector absolute = v < zero ? -v : v;
        return absolute > zero ? absolute : zero;
    }

    static OSTREL_ALWAYS_INLINE Vector larger(Vector a, Vector b) { return a > b ? a : b; }

    static OSTREL_ALWAYS_INLINE double largestLane(Vector v)
    {
        double lanesOfV[lanes];
        std::memcpy(lanesOfV, &v, sizeof(v));
        double largest = lanesOfV[0];
        for (int k = 1; k < lanes; ++k)
            largest = lanesOfV[k] > largest ? lanesOfV[k] : largest;
        return largest;
    }

    /** Runs whole steps from `first` while they fit before `count`; returns where it stopped. */
    static OSTREL_ALWAYS_INLINE int run(const double* input, int first, int count, const Phase* phases,
                                        int numPhases, double& peak)
    {
        Vector largest = broadcast(peak);
        int n = first;
        for (; count - n >= samplesPerStep; n += samplesPerStep)
        {
            for (int p = 0; p < numPhases; ++p)
            {
                const auto& phase = phases[p];
                Vector sums[vectorsPerStep];
                for (auto& sum : sums)
                    sum = Vector{};
                for (int t = 0; t < phase.numTaps; ++t)
                {
                    const Vector coefficient = broadcast(phase.coefficients[t]);
                    const double* x = input + n - phase.delays[t];
                    for (int v = 0; v < vectorsPerStep; ++v)
                        sums[v] += load(x + v * lanes) * coefficient;
                }
                // A tree, so that the running peak waits for one comparison per phase only.
                for (auto& sum : sums)
                    sum = magnitude(sum);
                for (int width = vectorsPerStep; width > 1; width /= 2)
                    for (int v = 0; v < width / 2; ++v)
                        sums[v] = larger(sums[v], sums[v + width / 2]);
                largest = larger(sums[0], largest);
            }
        }
        peak = largestLane(largest);
        return n;
    }
};

double interpolatedPeakSse(const double* input, int count, const Phase* phases, int numPhases, double peak)
{
    auto n = Kernel<2, 8>::run(input, 0, count, phases, numPhases, peak);
    n = Kernel<2, 1>::run(input, n, count, phases, numPhases, peak);
    Kernel<1, 1>::run(input, n, count, phases, numPhases, peak);
    return peak;
}

// The four-lane version, compiled for CPUs with AVX2 (vectors of four doubles without AVX would
// live in memory, so every x86-64 gets the two-lane one).
__attribute__((target("avx2"))) double interpolatedPeakAvx(const double* input, int count,
                                                           const Phase* phases, int numPhases, double peak)
{
    auto n = Kernel<4, 8>::run(input, 0, count, phases, numPhases, peak);
    n = Kernel<4, 1>::run(input, n, count, phases, numPhases, peak);
    Kernel<1, 1>::run(input, n, count, phases, numPhases, peak);
    return peak;
}

} // namespace

double interpolatedPeak(const double* input, int count, const Phase* phases, int numPhases, double peak)
{
    return kernel_sets::automatic() == kernel_sets::KernelSet::avx2
               ? interpolatedPeakAvx(input, count, phases, numPhases, peak)
               : interpolatedPeakSse(input, count, phases, numPhases, peak);
}

} // namespace true_peak_kernels
