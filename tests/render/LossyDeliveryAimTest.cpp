#include <gtest/gtest.h>

#include <cmath>

#include "LossyDeliveryAim.h"

namespace
{
using Figures = LossyDeliveryAim::Figures;
constexpr double ceiling = -1.0, target = -14.0;
} // namespace

TEST(LossyDeliveryAim, WhatIsDelivered)
{
    const LossyDeliveryAim ceilingAlone(ceiling, std::nullopt), withTarget(ceiling, target);
    const struct
    {
        Figures delivered;
        double trimDb;
        bool aloneAccepts, withTargetAccepts;
    } cases[] = {
        {{-1.05, -14.0}, -2.0, true, true},       // in the window under the ceiling, on target
        {{-0.98, -14.0}, -2.0, false, false},     // over the ceiling
        {{-1.40, -14.0}, -2.0, false, true},      // trimmed too far: a target sets the level anyway
        {{-1.40, -14.0}, 0.0, true, true},        // under it untrimmed: its own level
        {{-1.05, -14.15}, -2.0, true, false},     // the encoder took the loudness off the target
        {{-HUGE_VAL, -HUGE_VAL}, 0.0, true, true} // silence
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ceilingAlone.accepts(c.delivered, c.trimDb), c.aloneAccepts) << c.delivered.truePeakDbtp;
        EXPECT_EQ(withTarget.accepts(c.delivered, c.trimDb), c.withTargetAccepts)
            << c.delivered.truePeakDbtp << " " << c.delivered.integratedLufs;
    }
}

TEST(LossyDeliveryAim, EachEncodeAimsByWhatTheLastOnesDid)
{
    // Without a target the trim chases the window, the next aimed by the last encode's rise.
    LossyDeliveryAim alone(ceiling, std::nullopt);
    auto next = alone.next({-0.6, -14.0}, {-1.05, -14.0});
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->ceilingDbtp, ceiling - 0.45, 1e-9);
    next = alone.next({-1.35, -14.0}, {-1.5, -14.0});
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->ceilingDbtp, ceiling - 0.15, 1e-9);
    EXPECT_FALSE(next->targetLufs);

    // With one, an over aims under by the most the encoder added so far and the margin, and a
    // loudness off the target aims at the target less what the encoder did to it.
    LossyDeliveryAim together(ceiling, target);
    next = together.next({-0.5, -14.02}, {-1.05, -14.01});
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->ceilingDbtp, ceiling - 0.55 - LossyDeliveryAim::spreadMarginDb, 1e-9);
    EXPECT_EQ(*next->targetLufs, target) << "within the tolerance: left alone";
    next = together.next({-0.9, -14.2}, {-1.9, -14.03});
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->ceilingDbtp, ceiling - 1.0 - LossyDeliveryAim::spreadMarginDb, 1e-9);
    EXPECT_NEAR(*next->targetLufs, target + 0.17, 1e-9);
}

TEST(LossyDeliveryAim, TheEncodesEndAndOneOverTheCeilingGetsOneMoreAimedSafely)
{
    LossyDeliveryAim underAtTheEnd(ceiling, std::nullopt), overAtTheEnd(ceiling, std::nullopt);
    for (int encode = 1; encode < LossyDeliveryAim::mostEncodes; ++encode)
    {
        ASSERT_TRUE(underAtTheEnd.next({-1.4, -14.0}, {-1.05, -14.0}));
        ASSERT_TRUE(overAtTheEnd.next({-0.7, -14.0}, {-1.05, -14.0}));
    }
    EXPECT_FALSE(underAtTheEnd.next({-1.4, -14.0}, {-1.05, -14.0})) << "under the ceiling: delivered";
    const auto last = overAtTheEnd.next({-0.8, -14.0}, {-1.05, -14.0});
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->ceilingDbtp, ceiling - 0.35 - LossyDeliveryAim::spreadMarginDb, 1e-9);
    EXPECT_FALSE(overAtTheEnd.next({-0.9, -14.0}, {-1.5, -14.0}));
    EXPECT_EQ(overAtTheEnd.encodes(), LossyDeliveryAim::mostEncodes + 1);
}
