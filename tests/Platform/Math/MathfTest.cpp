/*
 * Pins the scalar helpers (rounding, clamping, interpolation, comparison) at their edges, then
 * runs SmoothDamp as a frame loop would. SmoothDamp takes the current value and returns the next,
 * and keeps its state in the velocity passed by reference, so a caller must hand the same variable
 * back on every step. The float and Vector3 forms are held to the same rules: no overshoot, a
 * speed limit, and no change when the time step is zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Math/Mathf.h"

namespace zarvel {

TEST(Mathf, RoundToIntSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    };
    // 2.5 goes to 2 and 3.5 to 4; rounding halves away from zero would give 3 for the first.
    // Values off the half go to the nearest integer.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},  {3.5f, 4},  {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, IntegerConversionsSaturateInsteadOfOverflowing) {
    // Far beyond the range of int, where a plain cast from float is undefined behaviour in C++.
    const float big = 1e20f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(big), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-big), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(Mathf::POSITIVE_INFINITY), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    // A truncating cast would give 0 for both floor and ceiling of -0.5.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(2.0f), 2);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);  // t clamped
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // A reversed range works too: (15 - 20) / (10 - 20) = 0.5.
    EXPECT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);  // no division by zero
}

TEST(Mathf, MoveTowardsStopsOnTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The step is a positive distance whichever way the target lies.
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, ApproximatelyIsRelativeToMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // A gap of 0.05 is about 5e-7 of the magnitude and passes, while 0.001 beside 1 does not. Near
    // zero the tolerance is smaller than 1e-6.
    EXPECT_TRUE(Mathf::Approximately(100000.0f, 100000.05f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(SmoothDamp, FloatApproachesWithoutOvershootAndSettles) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    // 120 steps of 1/60 make two seconds, twenty times the smoothTime, which is ample time to
    // settle.
    for (int i = 0; i < 120; ++i) {
        value =
            Mathf::SmoothDamp(value, 10.0f, velocity, 0.1f, Mathf::POSITIVE_INFINITY, 1.0f / 60);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);  // monotonic: critically damped, no ringing
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    // After about smoothTime it has covered most of the way.
    float v2 = 0.0f;
    float x = 0.0f;
    // Six steps of 1/60 add up to 0.1, one smoothTime.
    for (int i = 0; i < 6; ++i)
        x = Mathf::SmoothDamp(x, 10.0f, v2, 0.1f, Mathf::POSITIVE_INFINITY, 1.0f / 60);
    EXPECT_GT(x, 5.0f);
    EXPECT_LT(x, 9.0f);
}

TEST(SmoothDamp, LargeStepLandsOnTheTargetInsteadOfPassingIt) {
    // Moving fast towards a near target: the spring would carry it to about 2.
    float velocity = 100.0f;
    float value = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, Mathf::POSITIVE_INFINITY, 0.1f);
    EXPECT_EQ(value, 1.0f);
    // Velocity must be cleared on landing, or the next call would start by moving past the target.
    EXPECT_EQ(velocity, 0.0f);
    Vector3 v3{-100, 0, 0};
    EXPECT_EQ(Mathf::SmoothDamp(Vector3::Zero(), Vector3(-1, 0, 0), v3, 0.1f,
                                Mathf::POSITIVE_INFINITY, 0.1f),
              Vector3(-1, 0, 0));
    EXPECT_EQ(v3, Vector3::Zero());
}

TEST(SmoothDamp, MaxSpeedLimitsTheStep) {
    float velocity = 0.0f;
    float value = 0.0f;
    // The target is so far off that the limit governs; the lower bound of 4 leaves room for the
    // run-up to full speed.
    for (int i = 0; i < 60; ++i)
        value = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.1f, 5.0f, 1.0f / 60);
    EXPECT_LE(value, 5.0f + 1e-3f);  // one second at 5 units per second at most
    EXPECT_GT(value, 4.0f);
}

TEST(SmoothDamp, ZeroTimeStepKeepsValueAndVelocity) {
    // Game time stopped (time scale 0): the easing still runs every frame and must stay finite.
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(10.0f, 10.0f, velocity, 0.1f, Mathf::POSITIVE_INFINITY, 0.0f),
              10.0f);
    EXPECT_EQ(velocity, 0.0f);
    // With no time passing the velocity is kept, not worked out again as distance over time, which
    // would be 0 / 0.
    velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(2.0f, 10.0f, velocity, 0.1f, Mathf::POSITIVE_INFINITY, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
    Vector3 v3;
    Vector3 at{1, 2, 3};
    EXPECT_EQ(Mathf::SmoothDamp(at, at, v3, 0.1f, Mathf::POSITIVE_INFINITY, 0.0f), at);
    EXPECT_EQ(v3, Vector3::Zero());
}

TEST(SmoothDamp, VectorMovesAlongTheLineAndStopsOnTheTarget) {
    Vector3 pos{0, 0, -10};
    const Vector3 target{3, 4, -10};
    Vector3 velocity;
    for (int i = 0; i < 240; ++i) {
        pos = Mathf::SmoothDamp(pos, target, velocity, 0.1f, Mathf::POSITIVE_INFINITY, 1.0f / 60);
        // The target lies (3, 4, 0) away, a length of 5 along the unit direction (0.6, 0.8, 0), so
        // this dot product is the distance covered and may not pass 5.
        ASSERT_LE(Vector3::Dot(pos - Vector3(0, 0, -10), Vector3(0.6f, 0.8f, 0)), 5.0f + 1e-4f);
        ASSERT_NEAR(pos.x * 4.0f, pos.y * 3.0f, 1e-3f);  // on the straight line
        ASSERT_EQ(pos.z, -10.0f);
    }
    EXPECT_NEAR(Vector3::Distance(pos, target), 0.0f, 1e-3f);
    // Speed limit applies to the length of the move, not per axis.
    Vector3 v;
    // 10 units per second for 0.1 s allows a move of length 1; limiting each axis alone would let
    // the diagonal exceed that.
    Vector3 p = Mathf::SmoothDamp(Vector3::Zero(), Vector3(300, 400, 0), v, 0.1f, 10.0f, 0.1f);
    EXPECT_LE(p.Magnitude(), 1.0f + 1e-4f);
}

}  // namespace zarvel
