/*
 * Checks that a seed fixes the sequence of random numbers and that ranges keep to their bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Core/Random.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    TestWorld world;
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 3));
    Random::InitState(42);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i)
        second.push_back(Random::Range(0, 3));
    EXPECT_EQ(first, second);
    for (int v : first) {
        // Integer ranges leave out the upper bound; the float range below may reach it.
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
    // With equal bounds the result is that bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(0.9f, 1.5f);
        EXPECT_GE(f, 0.9f);
        EXPECT_LE(f, 1.5f);
    }
}

}  // namespace zarvel
