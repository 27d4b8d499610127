#include <gtest/gtest.h>

#include <limits>

#include "HeaderClaims.h"
#include "RenderTimeline.h"

// A damaged header may claim any number of frames; libsndfile logs the claim as it stands.
TEST(HeaderClaims, ClaimsOfAnyLengthAreReadAndTheTimelineTakesThem)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    struct Case
    {
        const char* log;
        bool wave64;
        juce::int64 declared;
    };
    const Case cases[] = {
        {"  data : 4294967295 (should be 8294)\n", false, 4294967295 / 4},
        {"Frame count read from 'COMM' chunk (99999999999999999999999)\n", false, largest},
        {"  data : 99999999999999999999999 (should be 8294)\n", false, largest / 4},
        {"data : 99999999999999999999999\n", true, (largest - 24) / 4},
        {"data : -5 (should be 8294)\n", false, 100},
    };
    for (const auto& c : cases)
    {
        const auto declared = declaredFramesFromLog(c.log, 100, 4, c.wave64);
        EXPECT_EQ(declared, c.declared) << c.log;

        RenderTimeline timeline(48000.0, declared, 1600);
        juce::AudioBuffer<float> piece(2, 64);
        piece.clear();
        timeline.addOutput(piece, 64);
    }
}
