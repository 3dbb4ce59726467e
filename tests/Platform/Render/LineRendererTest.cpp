/*
 * Checks a line's width and points on components made in a TestWorld: the width is the curve's
 * value times a multiplier, and points are stored as given, then read back as world or local
 * positions. Writing past the point count changes nothing, reading past it gives zero, and a
 * negative count leaves no points.
 */
#include <gtest/gtest.h>

#include "Platform/Render/LineRenderer.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(LineRenderer, WidthIsTheCurveTimesTheMultiplier) {
    TestWorld world;
    auto* line = world.Create("line")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->WidthAt(0.3f), 1.0f);  // a new line: constant 1
    EXPECT_FALSE(line->castShadows);
    line->widthCurve = AnimationCurve::EaseInOut(0, 1, 1, 0.5f);
    line->widthMultiplier = 2.0f;
    EXPECT_FLOAT_EQ(line->WidthAt(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(line->WidthAt(1.0f), 1.0f);  // 0.5 × 2: one unit wide
}

TEST(LineRenderer, PositionsInWorldOrLocalSpace) {
    TestWorld world;
    GameObject* go = world.Create("line");
    go->SetPosition({10, 0, 0});
    go->localScale = {2, 2, 2};
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0.5f, 0});
    line->SetPosition(1, {1, 0.5f, 0});
    line->SetPosition(2, {9, 9, 9});  // beyond the count: ignored
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(5), Vector3::Zero());
    EXPECT_EQ(line->WorldPositions()[1], Vector3(1, 0.5f, 0));
    line->useWorldSpace = false;
    // Local (1, 0.5, 0) doubles to (2, 1, 0) and then moves by 10 in x.
    EXPECT_EQ(line->WorldPositions()[1], Vector3(12, 1, 0));
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace zarvel
