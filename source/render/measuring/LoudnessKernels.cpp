#include "LoudnessKernels.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "KernelSets.h"

// Compiled with -ffp-contract=off: a multiply and an add are never fused, so every instruction
// set rounds like libebur128's scalar code.
namespace loudness_kernels
{

Coefficients kWeighting(unsigned long sampleRate)
{
    double f0 = 1681.974450955533;
    const double G = 3.999843853973347;
    double Q = 0.7071752369554196;

    double K = std::tan(M_PI * f0 / (double) sampleRate);
    const double Vh = std::pow(10.0, G / 20.0);
    const double Vb = std::pow(Vh, 0.4996667741545416);

    double pb[3] = {0.0, 0.0, 0.0};
    double pa[3] = {1.0, 0.0, 0.0};
    const double rb[3] = {1.0, -2.0, 1.0};
    double ra[3] = {1.0, 0.0, 0.0};

    const double a0 = 1.0 + K / Q + K * K;
    pb[0] = (Vh + Vb * K / Q + K * K) / a0;
    pb[1] = 2.0 * (K * K - Vh) / a0;
    pb[2] = (Vh - Vb * K / Q + K * K) / a0;
    pa[1] = 2.0 * (K * K - 1.0) / a0;
    pa[2] = (1.0 - K / Q + K * K) / a0;

    f0 = 38.13547087602444;
    Q = 0.5003270373238773;
    K = std::tan(M_PI * f0 / (double) sampleRate);
    ra[1] = 2.0 * (K * K - 1.0) / (1.0 + K / Q + K * K);
    ra[2] = (1.0 - K / Q + K * K) / (1.0 + K / Q + K * K);

    Coefficients c;
    c.b[0] = pb[0] * rb[0];
    c.b[1] = pb[0] * rb[1] + pb[1] * rb[0];
    c.b[2] = pb[0] * rb[2] + pb[1] * rb[1] + pb[2] * rb[0];
    c.b[3] = pb[1] * rb[2] + pb[2] * rb[1];
    c.b[4] = pb[2] * rb[2];
    c.a[0] = pa[0] * ra[0];
    c.a[1] = pa[0] * ra[1] + pa[1] * ra[0];
    c.a[2] = pa[0] * ra[2] + pa[1] * ra[1] + pa[2] * ra[0];
    c.a[3] = pa[1] * ra[2] + pa[2] * ra[1];
    c.a[4] = pa[2] * ra[2];
    return c;
}

Scratch::Scratch(int maxFrames, int width)
    : filtered((size_t) (maxFrames * width))
{
}

namespace
{
#define OSTREL_ALWAYS_INLINE inline __attribute__((always_inline))

template <int lanes>
struct VectorOf;

template <>
struct VectorOf<2> // one SSE register
{
    using Type = double __attribute__((vector_size(16)));
    using Mask = long long __attribute__((vector_size(16)));
};

template <>
struct VectorOf<4> // one AVX register
{
    using Type = double __attribute__((vector_size(32)));
    using Mask = long long __attribute__((vector_size(32)));
};

template <int lanes>
struct Kernel
{
    using Vector = typename VectorOf<lanes>::Type;
    using Mask = typename VectorOf<lanes>::Mask;

    static OSTREL_ALWAYS_INLINE Vector load(const double* source)
    {
        Vector v;
        std::memcpy(&v, source, sizeof(v));
        return v;
    }

    static OSTREL_ALWAYS_INLINE void store(double* destination, Vector v)
    {
        std::memcpy(destination, &v, sizeof(v));
    }

    static OSTREL_ALWAYS_INLINE Vector broadcast(double x)
    {
        Vector v;
        for (int lane = 0; lane < lanes; ++lane)
            v[lane] = x;
        return v;
    }

    static OSTREL_ALWAYS_INLINE bool anySet(Mask m)
    {
        long long any = 0;
        for (int lane = 0; lane < lanes; ++lane)
            any |= m[lane];
        return any != 0;
    }

    /** One group's filter: its coefficients and its last four intermediate values. */
    struct Filter
    {
        Filter() = default;

        OSTREL_ALWAYS_INLINE Filter(const Coefficients& c, const double* state, int width)
            : b0(broadcast(c.b[0]))
            , b1(broadcast(c.b[1]))
            , b2(broadcast(c.b[2]))
            , b3(broadcast(c.b[3]))
            , b4(broadcast(c.b[4]))
            , a1(broadcast(c.a[1]))
            , a2(broadcast(c.a[2]))
            , a3(broadcast(c.a[3]))
            , a4(broadcast(c.a[4]))
            , w1(load(state))
            , w2(load(state + width))
            , w3(load(state + 2 * width))
            , w4(load(state + 3 * width))
        {
        }

        OSTREL_ALWAYS_INLINE void save(double* state, int width) const
        {
            store(state, w1);
            store(state + width, w2);
            store(state + 2 * width, w3);
            store(state + 3 * width, w4);
        }

        OSTREL_ALWAYS_INLINE Vector step(Vector x)
        {
            const Vector w0 = x - a1 * w1 - a2 * w2 - a3 * w3 - a4 * w4;
            const Vector y = b0 * w0 + b1 * w1 + b2 * w2 + b3 * w3 + b4 * w4;
            w4 = w3;
            w3 = w2;
            w2 = w1;
            w1 = w0;
            return y;
        }

        Vector b0, b1, b2, b3, b4, a1, a2, a3, a4;
        Vector w1, w2, w3, w4;
    };

    /** Filters, squares and sums numGroups groups from `first` in one loop, their filters' chains
        overlapping, with flush-to-zero on. Returns false if flush-to-zero took a square to 0. */
    template <int numGroups>
    static OSTREL_ALWAYS_INLINE bool filterAndSquare(const Coefficients& c, const Segment& s, int first)
    {
        static_assert(numGroups == 1 || numGroups == 2, "one group, or two whose chains overlap");
        const int width = s.groups * lanes, numFrames = s.numFrames;
        const float* input[numGroups][lanes];
        Filter filters[numGroups];
        Vector prefix[numGroups], piece[numGroups];
        for (int g = 0; g < numGroups; ++g)
        {
            const int at = (first + g) * lanes;
            for (int lane = 0; lane < lanes; ++lane)
                input[g][lane] = s.input[at + lane];
            filters[g] = Filter(c, s.filterState + at, width);
            prefix[g] = load(s.prefix + at);
            piece[g] = load(s.pieceSum + at);
        }
        double* const ring = s.ring + first * lanes;

        const Vector zero{};
        Mask flushed{};
        for (int i = 0; i < numFrames; ++i)
            for (int g = 0; g < numGroups; ++g)
            {
                Vector x;
                for (int lane = 0; lane < lanes; ++lane)
                    x[lane] = (double) input[g][lane][i];
                const Vector y = filters[g].step(x);
                const Vector square = y * y;
                flushed |= (square == zero) & (y != zero);
                store(ring + i * width + g * lanes, square);
                prefix[g] += square;
                piece[g] += square;
            }

        for (int g = 0; g < numGroups; ++g)
        {
            const int at = (first + g) * lanes;
            filters[g].save(s.filterState + at, width);
            store(s.prefix + at, prefix[g]);
            store(s.pieceSum + at, piece[g]);
        }
        return !anySet(flushed);
    }

    static OSTREL_ALWAYS_INLINE bool filterAndSquareAll(const Coefficients& c, const Segment& s)
    {
        bool exact = true;
        int first = 0;
        for (; first + 2 <= s.groups; first += 2)
            exact &= filterAndSquare<2>(c, s, first);
        if (first < s.groups)
            exact &= filterAndSquare<1>(c, s, first);
        return exact;
    }

    /** The filter alone, group by group, into filtered ([numFrames][width]). */
    static void filterOnly(const Coefficients& c, const Segment& s, double* filtered)
    {
        const int width = s.groups * lanes;
        for (int g = 0; g < s.groups; ++g)
        {
            Filter filter(c, s.filterState + g * lanes, width);
            for (int i = 0; i < s.numFrames; ++i)
            {
                Vector x;
                for (int lane = 0; lane < lanes; ++lane)
                    x[lane] = (double) s.input[g * lanes + lane][i];
                store(filtered + i * width + g * lanes, filter.step(x));
            }
            filter.save(s.filterState + g * lanes, width);
        }
    }

    /** The squares of filtered samples, their sums and the ring. */
    static void squareOnly(const Segment& s, const double* filtered)
    {
        const int width = s.groups * lanes;
        for (int g = 0; g < s.groups; ++g)
        {
            Vector prefix = load(s.prefix + g * lanes), piece = load(s.pieceSum + g * lanes);
            for (int i = 0; i < s.numFrames; ++i)
            {
                const int at = i * width + g * lanes;
                const Vector y = load(filtered + at);
                const Vector square = y * y;
                store(s.ring + at, square);
                prefix += square;
                piece += square;
            }
            store(s.prefix + g * lanes, prefix);
            store(s.pieceSum + g * lanes, piece);
        }
    }
};

/** The window sums, four doubles to a vector, `count` vectors from `first` kept in registers
    while the ring's positions go by: each vector takes the ring's four doubles at its place in a
    row, or, where a row is two wide, a row's two twice (a vector then holds two windows). */
template <int count, bool twoWide>
OSTREL_ALWAYS_INLINE void takeSquares(const Segment& s, int first)
{
    using Wide = Kernel<4>;
    const int width = s.groups * s.lanes;
    int offsets[count];
    Wide::Vector sums[count];
    for (int v = 0; v < count; ++v)
    {
        offsets[v] = twoWide ? 0 : 4 * (first + v) % width;
        sums[v] = Wide::load(s.windowSums + 4 * (first + v));
    }
    for (int i = 0; i < s.numFrames; ++i)
    {
        const double* row = s.ring + i * width;
        if (twoWide)
        {
            const Wide::Vector squares{row[0], row[1], row[0], row[1]};
            for (int v = 0; v < count; ++v)
                sums[v] += squares;
        }
        else
            for (int v = 0; v < count; ++v)
                sums[v] += Wide::load(row + offsets[v]);
    }
    for (int v = 0; v < count; ++v)
        Wide::store(s.windowSums + 4 * (first + v), sums[v]);
}

template <bool twoWide>
OSTREL_ALWAYS_INLINE void takeSquaresAll(const Segment& s)
{
    // Eight vectors at a time: enough independent sums to hide each addition's latency.
    const int numVectors = (s.numWindows * s.groups * s.lanes + 3) / 4;
    for (int first = 0; first < numVectors; first += 8)
        switch (std::min(8, numVectors - first))
        {
            case 1:
                takeSquares<1, twoWide>(s, first);
                break;
            case 2:
                takeSquares<2, twoWide>(s, first);
                break;
            case 3:
                takeSquares<3, twoWide>(s, first);
                break;
            case 4:
                takeSquares<4, twoWide>(s, first);
                break;
            case 5:
                takeSquares<5, twoWide>(s, first);
                break;
            case 6:
                takeSquares<6, twoWide>(s, first);
                break;
            case 7:
                takeSquares<7, twoWide>(s, first);
                break;
            default:
                takeSquares<8, twoWide>(s, first);
                break;
        }
}

__attribute__((noinline)) bool filterAndSquareBaseline(const Coefficients& c, const Segment& s)
{
    return s.lanes == 4 ? Kernel<4>::filterAndSquareAll(c, s) : Kernel<2>::filterAndSquareAll(c, s);
}

__attribute__((noinline)) void takeSquaresBaseline(const Segment& s)
{
    if (s.lanes == 2 && s.groups == 1)
        takeSquaresAll<true>(s);
    else
        takeSquaresAll<false>(s);
}

// The same for CPUs with AVX2: four-double vectors in one register, and three-operand forms that
// keep the filters' state out of memory.
__attribute__((target("avx2"))) bool filterAndSquareAvx2(const Coefficients& c, const Segment& s)
{
    return s.lanes == 4 ? Kernel<4>::filterAndSquareAll(c, s) : Kernel<2>::filterAndSquareAll(c, s);
}

__attribute__((target("avx2"))) void takeSquaresAvx2(const Segment& s)
{
    if (s.lanes == 2 && s.groups == 1)
        takeSquaresAll<true>(s);
    else
        takeSquaresAll<false>(s);
}

__attribute__((noinline)) void filterOnly(const Coefficients& c, const Segment& s, double* filtered)
{
    if (s.lanes == 4)
        Kernel<4>::filterOnly(c, s, filtered);
    else
        Kernel<2>::filterOnly(c, s, filtered);
}

__attribute__((noinline)) void squareOnly(const Segment& s, const double* filtered)
{
    if (s.lanes == 4)
        Kernel<4>::squareOnly(s, filtered);
    else
        Kernel<2>::squareOnly(s, filtered);
}

bool anySubnormal(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (values[i] != 0.0 && std::fabs(values[i]) < DBL_MIN)
            return true;
    return false;
}

/** What the fused loop changes but the ring, in one array, to put back. */
void save(const Segment& s, std::vector<double>& saved)
{
    const auto width = (size_t) (s.groups * s.lanes);
    saved.resize(6 * width);
    auto* to = std::copy(s.filterState, s.filterState + 4 * width, saved.data());
    to = std::copy(s.prefix, s.prefix + width, to);
    std::copy(s.pieceSum, s.pieceSum + width, to);
}

void restore(const Segment& s, const std::vector<double>& saved)
{
    const auto width = (size_t) (s.groups * s.lanes);
    const auto* from = saved.data();
    std::copy(from, from + 4 * width, s.filterState);
    std::copy(from + 4 * width, from + 5 * width, s.prefix);
    std::copy(from + 5 * width, from + 6 * width, s.pieceSum);
}
} // namespace

void measure(const Coefficients& coefficients, const Segment& segment, Scratch& scratch)
{
    const bool avx2 = kernel_sets::automatic() == kernel_sets::KernelSet::avx2;

    // The windows take the squares first, with the caller's settings, as libebur128 sums them.
    if (segment.numWindows > 0)
    {
        if (avx2)
            takeSquaresAvx2(segment);
        else
            takeSquaresBaseline(segment);
    }

    const auto width = segment.groups * segment.lanes;
    const auto callerControl = _mm_getcsr();
    const auto filterControl = callerControl | _MM_FLUSH_ZERO_ON; // as libebur128 filters

    // With flush-to-zero on, a square below the smallest normal becomes 0, which the fused loop
    // sees, and so does a subnormal sum that takes a 0, which can only be a prefix it starts from.
    if (!anySubnormal(segment.prefix, width))
    {
        save(segment, scratch.saved);
        _mm_setcsr(filterControl);
        const auto exact = avx2 ? filterAndSquareAvx2(coefficients, segment)
                                : filterAndSquareBaseline(coefficients, segment);
        _mm_setcsr(callerControl);
        if (exact)
            return;
        restore(segment, scratch.saved);
    }

    _mm_setcsr(filterControl);
    filterOnly(coefficients, segment, scratch.filtered.data());
    _mm_setcsr(callerControl);
    squareOnly(segment, scratch.filtered.data());
}

} // namespace loudness_kernels
