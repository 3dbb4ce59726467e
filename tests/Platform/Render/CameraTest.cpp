/*
 * Checks an orthographic camera's mapping between screen pixels and world points in both
 * directions, and how the main camera is chosen among several. The mapping depends on the camera's
 * position, orthographicSize and the screen size; the choice depends on tag, active state, enabled
 * state and creation order.
 */
#include <gtest/gtest.h>

#include "Platform/Render/Camera.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
Camera* MakeCamera(TestWorld& world, const Vector3& at, const char* tag = Camera::MAIN_CAMERA_TAG) {
    GameObject* go = world.Create("Main Camera");
    go->tag = tag;
    go->SetPosition(at);
    auto* cam = go->AddComponent<Camera>();
    // Half the view height: with an 800 by 400 screen the view is 800 by 400 units, so one pixel
    // is one unit.
    cam->orthographicSize = 200.0f;
    cam->SetScreenSize(800, 400);
    return cam;
}
}  // namespace

TEST(Camera, ScreenPointsMapOntoTheViewWithTheOriginBottomLeft) {
    TestWorld world;
    Camera* cam = MakeCamera(world, {50, -20, -10});
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    struct Case {
        Vector3 screen;
        Vector3 world;
    };
    // Screen z is the distance in front of the camera. (600, 300, 10) is 200 right and 100 up from
    // the centre: 50 + 200 = 250, -20 + 100 = 80, -10 + 10 = 0.
    const Case cases[] = {
        {{400, 200, 10}, {50, -20, 0}},    // centre, at the depth of the map
        {{0, 0, 10}, {-350, -220, 0}},     // bottom left: half height 200, half width 400
        {{800, 400, 0}, {450, 180, -10}},  // top right, at the camera's own depth
        {{600, 300, 10}, {250, 80, 0}},
    };
    for (const Case& c : cases) {
        Vector3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_FLOAT_EQ(w.x, c.world.x);
        EXPECT_FLOAT_EQ(w.y, c.world.y);
        EXPECT_FLOAT_EQ(w.z, c.world.z);
        Vector3 back = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(back.z, c.screen.z, 1e-3f);
    }
    // Following the object: moving the camera moves the view.
    cam->gameObject()->SetPosition({0, 0, -10});
    EXPECT_FLOAT_EQ(cam->ScreenToWorldPoint({400, 200, 10}).x, 0.0f);
    // A degenerate screen stays finite.
    cam->SetScreenSize(0, 0);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    // A view of no height would make the mapping to the screen divide by zero.
    cam->orthographicSize = 0.0f;
    Vector3 s = cam->WorldToScreenPoint({5, 5, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera(world, {}, "Untagged");
    Camera* hidden = MakeCamera(world, {});
    Camera* disabled = MakeCamera(world, {});
    Camera* second = MakeCamera(world, {});
    hidden->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Active again, the earlier camera wins over the later one, so the answer must follow the
    // current state.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), hidden);
}

}  // namespace zarvel
