#include <gtest/gtest.h>

#include <cmath>

#include "LoudnessTargetSearch.h"

namespace
{
/** A clipper's loudness against gain: 1 LU per dB while quiet, bending towards a ceiling. */
double clippedLoudness(float gainDb, double inputLufs, double ceilingLufs)
{
    return ceilingLufs - std::log1p(std::exp(ceilingLufs - (inputLufs + gainDb)));
}
} // namespace

TEST(LoudnessTargetSearch, ReachesTheTargetInAFewTrials)
{
    for (const auto target : {-20.0, -14.0, -11.0, -10.0})
    {
        int calls = 0;
        const auto result = LoudnessTargetSearch::run(
            [&](float gainDb)
            {
                ++calls;
                return clippedLoudness(gainDb, -18.0, -6.0);
            },
            target, 0.0f, -9.0f, 9.0f);
        EXPECT_TRUE(result.reached) << target;
        EXPECT_NEAR(clippedLoudness(result.gainDb, -18.0, -6.0), target, LoudnessTargetSearch::toleranceLu);
        EXPECT_EQ(result.trials, calls);
        EXPECT_LE(result.trials, 5) << target;
    }
}

TEST(LoudnessTargetSearch, ALoudnessRisingSlowerThanTheGainIsFollowedAtItsOwnRate)
{
    // As a trim for a ceiling makes it: half an LU per dB. dB for LU would creep up on the target
    // a step at a time; the rise two trials show reaches it in the third.
    for (const auto slope : {0.5, 0.3})
    {
        const auto result = LoudnessTargetSearch::run([slope](float g) { return -18.0 + slope * g; }, -14.0,
                                                      0.0f, -20.0f, 20.0f);
        EXPECT_TRUE(result.reached) << slope;
        EXPECT_NEAR(-18.0 + slope * result.gainDb, -14.0, 0.5 * LoudnessTargetSearch::toleranceLu) << slope;
        EXPECT_EQ(result.trials, 3) << slope;
    }
}

TEST(LoudnessTargetSearch, ATargetBeyondTheRangeEndsAtTheNearerEnd)
{
    const auto tooLoud =
        LoudnessTargetSearch::run([](float g) { return -30.0 + g; }, -10.0, 0.0f, -9.0f, 9.0f);
    EXPECT_FALSE(tooLoud.reached);
    EXPECT_EQ(tooLoud.gainDb, 9.0f);
    EXPECT_DOUBLE_EQ(tooLoud.outputLufs, -21.0);
    EXPECT_LE(tooLoud.trials, 3);

    const auto tooQuiet =
        LoudnessTargetSearch::run([](float g) { return -10.0 + g; }, -30.0, 2.0f, -9.0f, 9.0f);
    EXPECT_FALSE(tooQuiet.reached);
    EXPECT_EQ(tooQuiet.gainDb, -9.0f);

    const auto silent = LoudnessTargetSearch::run([](float) { return -HUGE_VAL; }, -14.0, 0.0f, -9.0f, 9.0f);
    EXPECT_FALSE(silent.reached);
    EXPECT_LE(silent.trials, 2);
}

TEST(LoudnessTargetSearch, AStaircaseOfHundredthsStillEnds)
{
    // Loudness measured in steps (as a histogram meter reads a steady tone): the search must not
    // wander once the steps are finer than the tolerance.
    const auto result = LoudnessTargetSearch::run(
        [](float g) { return std::round((-20.0 + 0.8 * g) * 20.0) / 20.0; }, -15.02, 0.0f, -9.0f, 9.0f);
    EXPECT_TRUE(result.reached);
    EXPECT_LE(result.trials, LoudnessTargetSearch::mostTrials);
}
