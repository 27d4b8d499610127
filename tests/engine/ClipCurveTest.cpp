/*
 * Pins the clip curve and fastTanh to numbers, from single samples up to whole and ramped blocks.
 * A helper turns decibels and drives into the linear settings the curve reads. The single-sample
 * path is first checked against a table and then serves as the reference for the block versions.
 * Random inputs use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include <vector>

#include <juce_core/juce_core.h>

#include "ClipCurve.h"

namespace
{
// Decibels become linear factors, so -6 dB gives 10^(-0.3), about 0.501. Each normaliser is the
// reciprocal of tanh at its own drive, which brings an input of 1 back to 1; a drive of zero would
// divide by zero.
clip_curve::Settings settings(bool saturate, float thresholdDb, float gainDb = 0.0f,
                              float positiveDrive = 0.1f, float negativeDrive = 0.1f)
{
    clip_curve::Settings s;
    s.saturationEnabled = saturate;
    s.threshold = std::pow(10.0f, thresholdDb * 0.05f);
    s.inputGain = std::pow(10.0f, gainDb * 0.05f);
    s.positiveDrive = positiveDrive;
    s.negativeDrive = negativeDrive;
    s.positiveNormaliser = 1.0f / std::tanh(positiveDrive);
    s.negativeNormaliser = 1.0f / std::tanh(negativeDrive);
    return s;
}

// Maps a float to an integer that rises with its value, so neighbouring floats differ by one.
// Non-negative patterns already sort this way; for negative ones the sign bit is masked off and
// the rest negated, which puts -0.0 and 0.0 both at zero.
std::int64_t orderedBits(float x)
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits < 0 ? -(std::int64_t)(bits & 0x7fffffff) : (std::int64_t) bits;
}

// Values of opposite sign can lie almost 2^32 apart, which is why the ordered bits are 64 bits
// wide.
std::int64_t ulpDistance(float a, float b)
{
    return std::llabs(orderedBits(a) - orderedBits(b));
}
} // namespace

TEST(ClipCurve, SingleSampleValues)
{
    struct Case
    {
        clip_curve::Settings s;
        float input, expected;
    };
    // Above the threshold T the -6 dB rows fit 1 - T(1 - T)/x. With T = 0.501187 the product is
    // about 0.25, so an input of 2 gives 0.875 and an input of 1 gives 0.75.
    const Case cases[] = {
        // saturation off, 0 dB gain, threshold 0 dB: a hard clipper at +-0.999999
        {settings(false, 0.0f), 0.5f, 0.5f},
        {settings(false, 0.0f), 2.0f, 0.999999f},
        {settings(false, 0.0f), 1.0f, 0.999999f},
        {settings(false, 0.0f), -3.0f, -0.999999f},
        // saturation off, threshold -6 dB
        {settings(false, -6.0f), 0.4f, 0.4f},
        {settings(false, -6.0f), 0.8f, 0.687502f},
        {settings(false, -6.0f), -0.8f, -0.687502f},
        {settings(false, -6.0f), 1.0f, 0.750001f},
        {settings(false, -6.0f), 2.0f, 0.875001f},
        // saturation on, both drives 0.1
        {settings(true, 0.0f), 0.5f, 0.501248f},
        {settings(true, 0.0f), 1.0f, 0.999999f},
        // saturation on, positive drive 2
        {settings(true, 0.0f, 0.0f, 2.0f), 0.5f, 0.790013f},
        {settings(true, 0.0f, 0.0f, 2.0f), 1.5f, 0.999999f},
        {settings(true, 0.0f, 0.0f, 2.0f, 0.1f), -0.5f, -0.501248f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR(clip_curve::processSample(c.input, c.s), c.expected, 1.5e-6f) << c.input;
}

TEST(ClipCurve, DriveStageNormalisesAndAppliesGainAfterwards)
{
    const auto strong = settings(true, 0.0f, 0.0f, 2.0f, 0.1f);
    // tanh(3) / tanh(2) is 0.995055 / 0.964028, so this stage may pass full scale; the limit comes
    // later, in processSample.
    EXPECT_NEAR(clip_curve::drive(1.5f, strong), 1.032185f, 2e-6f);
    EXPECT_NEAR(clip_curve::drive(1.0f, strong), 1.0f, 1e-6f);
    EXPECT_NEAR(clip_curve::drive(-1.0f, strong), -1.0f, 1e-6f);
    // The sign of the input picks the drive: 0.5 at drive 2 rises to about 0.79, while -0.5 at
    // drive 0.1 stays near -0.501.
    EXPECT_LT(std::abs(clip_curve::drive(-0.5f, strong)), clip_curve::drive(0.5f, strong));

    // +9 dB scales the saturator's output and leaves its shape alone.
    const auto loud = settings(true, 0.0f, 9.0f, 2.0f, 0.1f);
    for (auto x : {-0.7f, -0.1f, 0.2f, 0.6f})
        EXPECT_NEAR(clip_curve::drive(x, loud), clip_curve::drive(x, strong) * loud.inputGain, 1e-5f);
    // Comparing the values would not do, since -0.0 == 0.0 holds; only the sign bit tells them
    // apart.
    EXPECT_EQ(std::signbit(clip_curve::drive(-0.0f, strong)), std::signbit(-0.0f));
}

TEST(ClipCurve, ClipperIsContinuousOddAndBounded)
{
    for (auto thresholdDb : {0.0f, -3.0f, -6.0f, -10.0f})
    {
        const auto s = settings(false, thresholdDb);
        const auto T = s.threshold;
        EXPECT_NEAR(clip_curve::clipAboveThreshold(T * 1.000001f, T), T, 1e-5f);
        // The added 0.01 gets the loop away from zero, where multiplying alone would stay for
        // ever. After that the steps grow with x, dense near zero and sparse towards 100.
        for (float x = 0.0f; x < 100.0f; x = x * 1.1f + 0.01f)
        {
            const auto y = clip_curve::processSample(x, s);
            EXPECT_EQ(clip_curve::processSample(-x, s), -y);
            EXPECT_LE(std::abs(y), clip_curve::safetyLimit);
        }
    }
}

TEST(ClipCurve, BlockMatchesSamples)
{
    for (auto saturate : {false, true})
    {
        const auto s = settings(saturate, -4.0f, 3.0f, 1.3f, 0.4f);
        // An odd length is a multiple of no vector width, so a vectorised loop would also have to
        // get its leftover samples right.
        std::vector<float> block(1037);
        juce::Random random(7);
        for (auto& x : block)
            x = random.nextFloat() * 6.0f - 3.0f;
        auto expected = block;
        for (auto& x : expected)
            x = clip_curve::processSample(x, s);
        clip_curve::processBlock(block.data(), (int) block.size(), s);
        // The comparison is exact: the block path may not differ from the single samples even by
        // rounding.
        EXPECT_EQ(block, expected);
    }
}

TEST(FastTanh, WithinTwoUlpOfStdTanhOverTheFloatRange)
{
    // Against tanh in double precision rounded to float (the correctly rounded value, bar ties)
    // the approximation must be within 1 ULP. Against the single-precision std::tanh it must be
    // within 2 ULP wherever that one is itself within 1 ULP of the correct value; glibc's tanhf
    // errs by 2 ULP at a few points, where only the first bound is meaningful.
    std::int64_t worstToCorrect = 0, worstToStd = 0;
    float worstToCorrectAt = 0.0f, worstToStdAt = 0.0f;
    const auto infinityBits = 0x7f800000u;
    // Non-negative floats sort like their bit patterns, so counting up to the pattern of infinity
    // visits finite values only, subnormals included. Steps of 61 give about 35 million patterns,
    // each tried with both signs.
    for (std::uint32_t bits = 0; bits < infinityBits; bits += 61)
    {
        float x;
        std::memcpy(&x, &bits, sizeof(x));
        for (auto input : {x, -x})
        {
            const auto approximation = fastTanh(input);
            const auto correct = (float) std::tanh((double) input);
            const auto library = std::tanh(input);

            const auto toCorrect = ulpDistance(approximation, correct);
            // Only the worst error and its input are kept, so a failure prints one message instead
            // of one per point.
            if (toCorrect > worstToCorrect)
            {
                worstToCorrect = toCorrect;
                worstToCorrectAt = input;
            }

            const auto toStd = ulpDistance(approximation, library);
            if (ulpDistance(library, correct) <= 1 && toStd > worstToStd)
            {
                worstToStd = toStd;
                worstToStdAt = input;
            }
        }
    }
    EXPECT_LE(worstToCorrect, 1) << "worst at " << worstToCorrectAt;
    EXPECT_LE(worstToStd, 2) << "worst at " << worstToStdAt;
    EXPECT_EQ(fastTanh(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(fastTanh(-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ(fastTanh(std::numeric_limits<float>::max()), 1.0f);
    // This input is subnormal, where tanh(x) rounds to x itself; a result flushed to zero would
    // fail.
    EXPECT_EQ(fastTanh(1.0e-40f), 1.0e-40f);
    EXPECT_TRUE(std::signbit(fastTanh(-0.0f)));
}

TEST(ClipCurve, RampedBlockFollowsTheRampAndEndsOnTheSteadyCurve)
{
    clip_curve::Ramp ramp;
    ramp.target = settings(true, -3.0f, 6.0f, 2.0f, 0.4f);
    // Each ramp has a start, an end and a length in steps. The lengths differ, so the settings
    // arrive one after another, and the curve is steady only after the longest, 700.
    ramp.threshold = {std::pow(10.0f, -8.0f * 0.05f), ramp.target.threshold, 300};
    ramp.inputGain = {std::pow(10.0f, -9.0f * 0.05f), ramp.target.inputGain, 500};
    ramp.positiveDrive = {0.1f, 2.0f, 700};
    ramp.negativeDrive = {1.5f, 0.4f, 100};

    std::vector<float> input(1000);
    juce::Random random(11);
    for (auto& x : input)
        x = random.nextFloat() * 4.0f - 2.0f;

    for (auto saturate : {true, false})
    {
        ramp.target.saturationEnabled = saturate;
        // The two halves of an oversampled block: steps 1, 3, 5, ... and 2, 4, 6, ...
        for (int firstStep : {0, 1})
        {
            auto block = input;
            clip_curve::processRampedBlock(block.data(), (int) block.size(), firstStep, 2, ramp);
            auto steady = input;
            clip_curve::processBlock(steady.data(), (int) steady.size(), ramp.target);
            for (size_t i = 0; i < block.size(); ++i)
            {
                // With firstStep 0, sample 350 takes step 701 and is the first held to the steady
                // curve; with firstStep 1 it is sample 349, at step 700.
                const auto step = firstStep + 2 * (int) i + 1;
                ASSERT_NEAR(block[i], clip_curve::processSample(input[i], ramp.at(step)), 1e-6f) << step;
                if (step >= 700)
                {
                    ASSERT_EQ(block[i], steady[i])
                        << "past the ramp the curve is the steady one, step " << step;
                }
            }
        }
    }
}

TEST(ClipCurve, ADriveRampKeepsFullScaleAtFullScale)
{
    // A drive and its own normaliser map +-1 to +-1 whatever the drive: while the drives move,
    // full-scale samples come out at the gain alone.
    clip_curve::Ramp ramp;
    // At -6 dB a full-scale sample leaves the drive stage near 0.501, well below the 0 dB
    // threshold, so the clipper does not disturb the level being checked.
    ramp.target = settings(true, 0.0f, -6.0f, 2.0f, 0.1f);
    ramp.threshold = {ramp.target.threshold, ramp.target.threshold, 0};
    ramp.inputGain = {ramp.target.inputGain, ramp.target.inputGain, 0};
    ramp.positiveDrive = {0.1f, 2.0f, 512};
    ramp.negativeDrive = {2.0f, 0.1f, 512};
    std::vector<float> block(512);
    // Alternating signs exercise both drives while one rises and the other falls.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = i % 2 == 0 ? 1.0f : -1.0f;
    clip_curve::processRampedBlock(block.data(), (int) block.size(), 0, 1, ramp);
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_NEAR(std::abs(block[i]), ramp.target.inputGain, 1e-6f) << i;
}
