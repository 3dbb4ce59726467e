#include <gtest/gtest.h>

#include "Game/CameraScreen/ViewFraming.h"

namespace zarvel {

// A 1280 x 720 screen with the dashboard at the top left and the condition list at the top
// right, as the levels have them.
TEST(ViewFraming, TheBoxFitsTheLargestRectangleFreeOfPanels) {
    const std::vector<Rect> panels{{{16, 370}, {376, 720}}, {{944, 430}, {1264, 720}}};
    const Rect box{{0, 0}, {1000, 600}};
    const auto frame = ViewFraming::Fit(box, 1280, 720, panels, 0.0f);
    ASSERT_TRUE(frame.has_value());
    // Right of the dashboard and below the list wins over the band below both.
    EXPECT_EQ(frame->freeRect, (Rect{{376, 0}, {1280, 430}}));
    const float pixelsPerUnit = 720.0f / (2.0f * frame->orthoSize);
    EXPECT_NEAR(pixelsPerUnit, std::min(904.0f / 1000.0f, 430.0f / 600.0f), 1e-4);
    // The box's corners land inside the free rectangle.
    for (const Vector2 corner : {box.min, box.max}) {
        const Vector2 s = (corner - frame->centre) * pixelsPerUnit + Vector2{640, 360};
        EXPECT_GE(s.x, 376 - 1e-2);
        EXPECT_LE(s.x, 1280 + 1e-2);
        EXPECT_GE(s.y, 0 - 1e-2);
        EXPECT_LE(s.y, 430 + 1e-2);
    }
}

TEST(ViewFraming, WithoutPanelsTheWholeScreenAndNothingForAnEmptyScreen) {
    const auto frame = ViewFraming::Fit({{-100, -50}, {100, 50}}, 1280, 720, {}, 0.0f);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->freeRect, (Rect{{0, 0}, {1280, 720}}));
    EXPECT_NEAR(frame->orthoSize, 100.0f / 1280.0f * 720.0f, 1e-3);  // the width decides
    EXPECT_EQ(frame->centre, (Vector2{0, 0}));
    EXPECT_FALSE(ViewFraming::Fit({{0, 0}, {1, 1}}, 0, 720, {}).has_value());
}

}  // namespace zarvel
