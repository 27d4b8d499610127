#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "ClipCurve.h"
#include "HalfBandFilter.h"
#include "HalfBandKernels.h"
#include "KernelSets.h"

// The AVX2 kernels against the baseline on the same inputs: the processor's output must not
// depend on the machine it runs on (nor on Windows against Linux), so they agree to the bit.
namespace
{
using kernel_sets::KernelSet;

class KernelSetsAgree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!kernel_sets::processorRunsAvx2())
            GTEST_SKIP() << "this processor does not run AVX2: only the baseline kernels can run here";
    }
};

::testing::AssertionResult sameBits(const std::vector<float>& baseline, const std::vector<float>& avx2)
{
    for (size_t i = 0; i < baseline.size(); ++i)
    {
        std::uint32_t a, b;
        std::memcpy(&a, &baseline[i], sizeof(a));
        std::memcpy(&b, &avx2[i], sizeof(b));
        if (a != b)
            return ::testing::AssertionFailure()
                   << "at " << i << ": baseline " << baseline[i] << ", AVX2 " << avx2[i];
    }
    return ::testing::AssertionSuccess();
}

/** Levels up to +10 dBFS, with the values that take the curve's edges mixed in. */
std::vector<float> clipCurveInput(int size)
{
    const float edges[] = {0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.0e6f, -1.0e6f, 0.5f, 1.0f, -1.0f};
    std::vector<float> samples((size_t) size);
    juce::Random random(11);
    for (int i = 0; i < size; ++i)
        samples[(size_t) i] =
            i % 5 == 0 ? edges[(size_t) (i / 5) % std::size(edges)] : random.nextFloat() * 6.0f - 3.0f;
    return samples;
}

clip_curve::Settings curveSettings(bool saturate, float positiveDrive, float negativeDrive, float threshold,
                                   float inputGain)
{
    clip_curve::Settings s;
    s.saturationEnabled = saturate;
    s.positiveDrive = positiveDrive;
    s.negativeDrive = negativeDrive;
    s.positiveNormaliser = clip_curve::normaliserFor(positiveDrive);
    s.negativeNormaliser = clip_curve::normaliserFor(negativeDrive);
    s.threshold = threshold;
    s.inputGain = inputGain;
    return s;
}

// Lengths around the vectors' widths and a long odd one; starts off the vectors' alignment.
const int lengths[] = {1, 7, 8, 9, 15, 16, 17, 63, 1037};
const int starts[] = {0, 1, 3};

template <typename Curve>
void expectCurveAgrees(const std::string& name, Curve curve)
{
    for (auto length : lengths)
        for (auto start : starts)
        {
            auto baseline = clipCurveInput(start + length);
            auto avx2 = baseline;
            curve(baseline.data() + start, length, KernelSet::baseline);
            curve(avx2.data() + start, length, KernelSet::avx2);
            EXPECT_TRUE(sameBits(baseline, avx2)) << name << ", " << length << " samples from " << start;
        }
}
} // namespace

TEST_F(KernelSetsAgree, ClipCurve)
{
    struct Case
    {
        const char* name;
        clip_curve::Settings settings;
    };
    const Case cases[] = {
        {"saturation off, -6 dB threshold", curveSettings(false, 0.1f, 0.1f, 0.5f, 1.0f)},
        {"saturation on, gentle drives", curveSettings(true, 0.1f, 0.1f, 1.0f, 1.0f)},
        {"saturation on, asymmetric drives, +6 dB gain", curveSettings(true, 2.0f, 0.4f, 0.3f, 2.0f)},
    };
    for (const auto& c : cases)
        expectCurveAgrees(c.name, [&](float* samples, int length, KernelSet set)
                          { clip_curve::processBlock(samples, length, c.settings, set); });
}

TEST_F(KernelSetsAgree, RampedClipCurve)
{
    // Lines that arrive within the block, one after the other, and a negative drive at rest.
    clip_curve::Ramp ramp;
    ramp.target = curveSettings(true, 2.0f, 0.4f, 0.9f, 2.0f);
    ramp.threshold = {0.5f, 0.9f, 40};
    ramp.inputGain = {1.0f, 2.0f, 100};
    ramp.positiveDrive = {0.1f, 2.0f, 70};
    ramp.negativeDrive = {0.4f, 0.4f, 0};

    struct Case
    {
        const char* name;
        bool saturate;
        int firstStep, stepStride;
    };
    const Case cases[] = {
        {"saturation on, even phase", true, 0, 2},
        {"saturation on, odd phase", true, 1, 2},
        {"saturation on, every step, from inside the ramp", true, 37, 1},
        {"saturation off, odd phase", false, 1, 2},
    };
    for (const auto& c : cases)
    {
        auto r = ramp;
        r.target.saturationEnabled = c.saturate;
        expectCurveAgrees(
            c.name, [&](float* samples, int length, KernelSet set)
            { clip_curve::processRampedBlock(samples, length, c.firstStep, c.stepStride, r, set); });
    }
}

TEST_F(KernelSetsAgree, HalfBandKernels)
{
    using namespace half_band_kernels;
    // The oversampler's longest filter and a short one.
    const HalfBandFilter filters[] = {{0.05f, -90.0f, 2.0f}, {0.12f, -55.0f, 1.0f}};
    const int counts[] = {1, 31, 32, 33, 100, 512};

    for (const auto& filter : filters)
        for (auto count : counts)
            for (auto start : starts)
            {
                // Two input phases with their history before them and whole steps after.
                const int steps = (count + outputsPerStep - 1) / outputsPerStep * outputsPerStep;
                const int history = filter.getHistoryLength();
                std::vector<float> even((size_t) (start + history + steps)), odd(even.size());
                juce::Random random(count);
                for (size_t i = 0; i < even.size(); ++i)
                {
                    even[i] = random.nextFloat() * 2.0f - 1.0f;
                    odd[i] = random.nextFloat() * 2.0f - 1.0f;
                }
                const float* x = even.data() + start + history;
                const float* y = odd.data() + start + history;
                const auto up = filter.tapsUp(), down = filter.tapsDown();

                using Kernel = std::function<void(KernelSet, float*, float*)>;
                const std::pair<const char*, Kernel> kernels[] = {
                    {"upsampleInterleaved",
                     [&](KernelSet set, float* out, float*) { upsampleInterleaved(x, count, up, out, set); }},
                    {"upsampleSplit", [&](KernelSet set, float* out, float* out2)
                     { upsampleSplit(x, count, up, out, out2, set); }},
                    {"downsampleSplit", [&](KernelSet set, float* out, float* out2)
                     { downsampleSplit(x, y, count, down, out, out2, set); }},
                    {"downsampleTo",
                     [&](KernelSet set, float* out, float*) { downsampleTo(x, y, count, down, out, set); }},
                };
                for (const auto& [name, kernel] : kernels)
                {
                    // Outputs of whole steps from the same start, filled alike beforehand.
                    const auto outputs = [&](KernelSet set)
                    {
                        std::vector<float> out((size_t) (start + 2 * steps), 7.0f), out2(out);
                        kernel(set, out.data() + start, out2.data() + start);
                        out.insert(out.end(), out2.begin(), out2.end());
                        return out;
                    };
                    EXPECT_TRUE(sameBits(outputs(KernelSet::baseline), outputs(KernelSet::avx2)))
                        << name << ", order " << filter.getOrder() << ", " << count << " outputs from "
                        << start;
                }
            }
}
