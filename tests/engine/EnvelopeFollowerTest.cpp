/*
 * Checks the envelope follower's attack and release against fixed numbers, at a meter's 60 Hz and
 * at audio rates. A helper sets the rate and both times, after which each process call moves the
 * envelope by one step.
 */
#include <gtest/gtest.h>

#include "EnvelopeFollower.h"

namespace
{
EnvelopeFollower follower(double rate, double attack, double release)
{
    EnvelopeFollower f;
    f.setSampleRate(rate);
    f.setAttackTime(attack);
    f.setReleaseTime(release);
    return f;
}
} // namespace

TEST(EnvelopeFollower, ReleaseAndInstantAttackAtTheMeterRate)
{
    // Release multiplies the envelope by a fixed factor, here about 0.189: 0.5 falls to 0.0945,
    // then to 0.0179. With an attack time of zero a rise lands on the input at once.
    auto f = follower(60.0, 0.0, 0.01);
    f.process(0.5);
    EXPECT_DOUBLE_EQ(f.getEnvelope(), 0.5);
    EXPECT_NEAR(f.process(0.0), 0.0944894, 1e-7);
    EXPECT_NEAR(f.process(0.0), 0.0178565, 1e-7);
    EXPECT_NEAR(f.process(0.0), 0.0033745, 1e-7);
    EXPECT_DOUBLE_EQ(f.process(0.8), 0.8);
    EXPECT_DOUBLE_EQ(f.process(0.8), 0.8) << "an input equal to the envelope leaves it";
}

TEST(EnvelopeFollower, AttackAtTheAudioRate)
{
    auto f = follower(48000.0, 0.0001, 0.08);
    EXPECT_NEAR(f.process(1.0), 0.18800823, 1e-8);

    // The coefficients the processor's follower uses at 44.1 kHz.
    auto g = follower(44100.0, 0.0001, 0.08);
    g.process(1.0);
    EXPECT_NEAR(1.0 - g.getEnvelope(), 0.79717339, 1e-8);
    const auto before = g.getEnvelope();
    // Dividing by the earlier envelope leaves the release factor alone.
    EXPECT_NEAR(g.process(0.0) / before, 0.99971669, 1e-8);
}

TEST(EnvelopeFollower, NewTimesKeepTheEnvelope)
{
    auto f = follower(60.0, 0.0, 0.2);
    f.process(0.6);
    f.setSampleRate(60.0);
    f.setReleaseTime(0.1);
    EXPECT_DOUBLE_EQ(f.getEnvelope(), 0.6);
    EXPECT_NEAR(f.process(0.0) / 0.6, 0.84652795, 1e-8);
}
