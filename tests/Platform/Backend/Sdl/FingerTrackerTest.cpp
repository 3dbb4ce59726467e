/*
 * Feeds press, move and release events to a FingerTracker and checks the touch list that each
 * NextFrame call hands out. Events between two calls are folded into one phase per finger, so
 * where a test calls NextFrame decides what it sees. A finger's first frame is Began, and an Ended
 * or Canceled finger is gone from the frame after.
 */
#include "Platform/Backend/Sdl/FingerTracker.h"

#include <gtest/gtest.h>

namespace zarvel {

namespace {
// Source id given to Press, Move and Release, distinct from the 3, 7, 8 and 9 used below; the
// reported fingerId is numbered separately, from 0.
constexpr int64_t MOUSE = -1;

std::vector<TouchPhase> Phases(const std::vector<Touch>& touches) {
    std::vector<TouchPhase> out;
    for (const Touch& t : touches)
        out.push_back(t.phase);
    return out;
}
}  // namespace

TEST(FingerTracker, MouseDragIsBeganMovedStationaryEnded) {
    FingerTracker f;
    f.Press(MOUSE, {10, 20});
    auto began = f.NextFrame();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].fingerId, 0);
    EXPECT_EQ(began[0].phase, TouchPhase::Began);
    EXPECT_EQ(began[0].position, Vector2(10, 20));

    f.Move(MOUSE, {15, 18});
    auto moved = f.NextFrame();
    EXPECT_EQ(Phases(moved), std::vector<TouchPhase>{TouchPhase::Moved});
    // Measured from the position shown in the frame before: (15, 18) - (10, 20).
    EXPECT_EQ(moved[0].deltaPosition, Vector2(5, -2));

    EXPECT_EQ(Phases(f.NextFrame()), std::vector<TouchPhase>{TouchPhase::Stationary});

    f.Release(MOUSE, {15, 18});
    auto ended = f.NextFrame();
    EXPECT_EQ(Phases(ended), std::vector<TouchPhase>{TouchPhase::Ended});
    EXPECT_TRUE(f.NextFrame().empty());
    EXPECT_FALSE(f.Any());
}

// A click shorter than a frame must still reach the game as a tap.
TEST(FingerTracker, PressAndReleaseBetweenTwoFramesShowAsTwoFrames) {
    FingerTracker f;
    f.Press(MOUSE, {100, 100});
    f.Move(MOUSE, {104, 100});
    f.Release(MOUSE, {104, 100});
    // Began keeps the press point; the move and the release wait for the next frame, whose delta
    // is 104 - 100 = 4.
    auto first = f.NextFrame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, TouchPhase::Began);
    EXPECT_EQ(first[0].position, Vector2(100, 100));
    auto second = f.NextFrame();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, TouchPhase::Ended);
    EXPECT_EQ(second[0].position, Vector2(104, 100));
    EXPECT_EQ(second[0].deltaPosition, Vector2(4, 0));
    EXPECT_TRUE(f.NextFrame().empty());
}

TEST(FingerTracker, FingersTakeTheSmallestFreeIdAndTheListIsById) {
    FingerTracker f;
    f.Press(7, {1, 1});
    f.Press(8, {2, 2});
    // Shows both fingers as Began, so that the release of 7 can end it in the very next frame and
    // free id 0.
    f.NextFrame();
    f.Release(7, {1, 1});
    f.NextFrame();  // finger 0 ends
    f.Press(9, {3, 3});
    auto touches = f.NextFrame();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].fingerId, 0);  // the new finger reuses 0
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[1].fingerId, 1);
    EXPECT_EQ(touches[1].phase, TouchPhase::Stationary);
}

TEST(FingerTracker, FocusLossCancelsShownFingersAndDropsUnseenOnes) {
    FingerTracker f;
    f.Press(MOUSE, {5, 5});
    f.NextFrame();
    f.Press(3, {6, 6});  // not yet shown to the game
    f.CancelAll();
    // One entry only: the mouse was shown and gets its Canceled, while finger 3 vanishes without a
    // Began.
    EXPECT_EQ(Phases(f.NextFrame()), std::vector<TouchPhase>{TouchPhase::Canceled});
    EXPECT_TRUE(f.NextFrame().empty());
    // Events of a cancelled finger no longer count; a new press is a new touch.
    f.Release(MOUSE, {5, 5});
    EXPECT_TRUE(f.NextFrame().empty());
}

}  // namespace zarvel
