/*
 * Evaluates curves built by the named constructors and from raw keys, and compares them with
 * values worked out by hand. Keys read as time, value, arriving slope, leaving slope; between two
 * of them the curve is a cubic Hermite, and outside the range the end value holds.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/Math/AnimationCurve.h"

namespace zarvel {

TEST(AnimationCurve, ConstructorsEvaluateAsNamed) {
    AnimationCurve constant = AnimationCurve::Constant(0, 1, 0.8f);
    AnimationCurve linear = AnimationCurve::Linear(0, 1, 2, 5);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 1, 1, 0.5f);
    struct Case {
        const AnimationCurve* curve;
        float t;
        float value;
    };
    // The linear curve climbs 4 over 2 time units, so t 0.5 gives 1 + 0.5 * 2 = 2; t -1 and t 3
    // hold the end values 1 and 5.
    const Case cases[] = {
        {&constant, 0.0f, 0.8f}, {&constant, 0.5f, 0.8f},   {&constant, 7.0f, 0.8f},
        {&linear, 0.5f, 2.0f},   {&linear, 1.0f, 3.0f},     {&linear, -1.0f, 1.0f},
        {&linear, 3.0f, 5.0f},   {&ease, 0.0f, 1.0f},       {&ease, 0.5f, 0.75f},
        {&ease, 1.0f, 0.5f},     {&ease, 0.25f, 0.921875f},  // smoothstep: 1 - 0.5 * 0.15625
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-6f) << c.t;
}

TEST(AnimationCurve, EaseInOutIsFlatAtBothEnds) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 1, 1, 0.5f);
    const float h = 1e-3f;
    // Slope by finite difference: the ease gives about -0.0015 here, within the tolerance, where a
    // straight line would give -0.5.
    EXPECT_NEAR((ease.Evaluate(h) - ease.Evaluate(0)) / h, 0.0f, 1e-2f);
    EXPECT_NEAR((ease.Evaluate(1) - ease.Evaluate(1 - h)) / h, 0.0f, 1e-2f);
}

TEST(AnimationCurve, HermiteUsesTheKeysTangents) {
    // Value 0 at both ends, leaving with slope 4 and arriving with slope -4: a hump.
    AnimationCurve hump({{0, 0, 0, 4}, {1, 0, -4, 0}});
    EXPECT_NEAR(hump.Evaluate(0.5f), 1.0f, 1e-6f);  // h10*4 + h11*(-4) = 0.5 + 0.5
    // Keys given out of order are sorted; three keys pick the right segment.
    AnimationCurve three({{2, 4, 2, 2}, {0, 0, 2, 2}, {1, 2, 2, 2}});
    EXPECT_NEAR(three.Evaluate(1.5f), 3.0f, 1e-6f);
    EXPECT_EQ(three.keys().front().time, 0.0f);
}

TEST(AnimationCurve, EdgeCases) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{1, 7, 0, 0}}).Evaluate(-3), 7.0f);
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).Evaluate(1), 2.0f);  // zero-length: no NaN
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite tangents mark a step: the left value holds until the next key's own time. Putting
    // them into the Hermite sum would not give a finite number.
    AnimationCurve stepped({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_EQ(stepped.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
    // NaN compares false with any key time, so a key search must still end on a usable value.
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(std::numeric_limits<float>::quiet_NaN()),
              3.0f);
}

}  // namespace zarvel
