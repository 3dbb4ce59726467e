#include <gtest/gtest.h>

#include <cmath>

#include "Game/CameraScreen/AllowAnyRotation.h"
#include "Game/CameraScreen/ForceLandscape.h"
#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/MobileInputController.h"
#include "Platform/Core/Screen.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
// A 1280 x 720 camera over a map with one player tile at the origin; bounds and size limits as
// each test sets them before the controller wakes.
struct Rig {
    GameWorld world;
    FactionConfig* player = world.Faction("Player", {.isPlayerFaction = true});
    Camera* camera = nullptr;
    MobileCameraController* controller = nullptr;
    bool overUI = false;

    using Setup = std::function<void(MobileCameraController&)>;
    explicit Rig(const Setup& setup = {}, Vector3 cameraAt = {0, 0, -10}) {
        world.engine().Input().SetPointerOverUIQuery([this](int) { return overUI; });
        world.engine().BeginBuild();
        GameObject* go = world.Create("Main Camera");
        go->tag = Camera::MAIN_CAMERA_TAG;
        go->SetPosition(cameraAt);
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 200.0f;
        controller = go->AddComponent<MobileCameraController>();
        controller->minBounds = {-2000, -1000};
        controller->maxBounds = {2000, 1000};
        controller->frameMapOnStart = false;  // the tests that frame ask for it
        if (setup) setup(*controller);
        world.engine().CommitBuild();
    }
    void Frame(std::vector<Touch> touches) {
        world.QueueTouches(std::move(touches));
        world.Step();
    }
    // Two fingers, each `half` pixels from the screen centre, with the given phases.
    void Pinch(float half, TouchPhase a, TouchPhase b) {
        Frame({{0, {640 - half, 360}, {}, a}, {1, {640 + half, 360}, {}, b}});
    }
    Vector3 Position() const { return camera->gameObject()->GetPosition(); }
};
using P = TouchPhase;

// The tests of the opening view: framed on start, room to zoom either way.
void Framing(MobileCameraController& c) {
    c.frameMapOnStart = true;
    c.minOrthoSize = 50;
    c.maxOrthoSize = 1000;
}
}  // namespace

TEST(MobileCameraZoom, PinchFollowsTheFingerDistanceWithinTheLimits) {
    Rig r([](MobileCameraController& c) {
        c.minOrthoSize = 50;
        c.maxOrthoSize = 400;
    });
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);  // the goal starts at the smallest
    r.Pinch(200, P::Began, P::Began);
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);  // first frame: only recorded
    r.Pinch(100, P::Moved, P::Stationary);                 // fingers at half the distance
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 100);
    r.Pinch(100, P::Stationary, P::Stationary);  // nobody moved: nothing
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 100);
    r.Pinch(200, P::Moved, P::Moved);  // doubled: halved
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);
    r.Pinch(100, P::Moved, P::Moved);
    r.Pinch(25, P::Moved, P::Moved);  // 4 x 100 is beyond the limit the bounds allow
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 400);
    r.Pinch(400, P::Moved, P::Moved);  // 400 / 16 is below the smallest
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);
    r.world.AdvanceSeconds(2.0);
    EXPECT_NEAR(r.camera->orthographicSize, 50, 0.5);  // eased to the goal
}

TEST(MobileCameraZoom, SensitivityIsAPowerOfTheRatioAndTheWheelPinchesToo) {
    Rig r([](MobileCameraController& c) {
        c.minOrthoSize = 10;
        c.maxOrthoSize = 400;
        c.zoomSensitivity = 0.5f;
    });
    r.Pinch(50, P::Began, P::Began);
    r.Pinch(200, P::Moved, P::Moved);  // ratio 4, ^0.5: halved... from 10: clamped at 10
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 10);
    r.Pinch(50, P::Moved, P::Moved);  // ratio 1/4: doubled
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 20);
    r.world.Step();
    r.world.engine().Input().QueueScroll(-2.0f);  // two notches down: out by 1.1^2, ^0.5
    r.world.Step();
    EXPECT_NEAR(r.controller->TargetOrthoSize(), 22.0f, 1e-3);
}

// Fingers on one spot would divide by zero and lose the view for good.
TEST(MobileCameraZoom, FingersLessThanAPixelApartLeaveTheSize) {
    Rig r([](MobileCameraController& c) {
        c.minOrthoSize = 50;
        c.maxOrthoSize = 400;
    });
    r.Pinch(0, P::Began, P::Began);
    r.Pinch(0, P::Moved, P::Moved);
    r.Pinch(0.2f, P::Moved, P::Moved);
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);
    r.Pinch(50, P::Moved, P::Moved);  // from 0.4 px: no ratio, only recorded
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);
    r.Pinch(25, P::Moved, P::Moved);
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 100);
    r.world.Step(30);
    EXPECT_TRUE(std::isfinite(r.camera->orthographicSize));
}

TEST(MobileCameraBounds, MaxBoundsBelowMinBoundsAreRaisedAtCreation) {
    Rig r([](MobileCameraController& c) {
        c.minBounds = {10, 20};
        c.maxBounds = {5, 20};
    });
    EXPECT_FLOAT_EQ(r.controller->maxBounds.x, 10.1f);
    EXPECT_FLOAT_EQ(r.controller->maxBounds.y, 20.1f);
}

TEST(MobileCameraBounds, TheGoalStaysWhereTheViewFitsTheBounds) {
    Rig r(
        [](MobileCameraController& c) {
            c.minOrthoSize = 200;
            c.maxOrthoSize = 250;
            c.minBounds = {-1000, -500};
            c.maxBounds = {1000, 500};
        },
        {5000, -5000, -10});
    // Size 200, aspect 16:9: the centre may move within +-(1000 - 355.6) and +-(500 - 200).
    r.world.Step(120);
    EXPECT_NEAR(r.Position().x, 1000 - 200 * 16.0f / 9.0f, 0.5f);
    EXPECT_NEAR(r.Position().y, -300, 0.5f);
    EXPECT_FLOAT_EQ(r.Position().z, -10);
    EXPECT_FALSE(r.world.log().Contains("Camera"));
}

// The defaults (bounds 20 x 10, smallest size 200) and a turned screen can leave less room than
// minOrthoSize; the clamps must then settle on one answer instead of flipping every frame.
TEST(MobileCameraBounds, BoundsTooSmallForTheSmallestSizeSettleOnTheLargestView) {
    Rig r({}, {3, 4, -10});  // the defaults, but with bounds of 20 x 10
    r.controller->minBounds = {-10, -5};
    r.controller->maxBounds = {10, 5};
    r.world.Step();
    const float largest = 5.0f;  // half the bounds' height
    for (int i = 0; i < 90; ++i) {
        r.world.Step();
        EXPECT_FLOAT_EQ(r.camera->orthographicSize, largest);
        EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), largest);
    }
    EXPECT_NEAR(r.Position().x, 10 - largest * 16.0f / 9.0f, 0.01);
    EXPECT_NEAR(r.Position().y, 0, 0.01);  // the height fills the bounds: only the centre
    // Applying the rules again changes nothing.
    const Vector3 goal = r.controller->TargetPosition();
    r.controller->UpdateCameraConstraints();
    r.controller->ClampCameraPosition();
    r.controller->UpdateCameraConstraints();
    r.controller->ClampCameraPosition();
    EXPECT_EQ(r.controller->TargetPosition(), goal);
    EXPECT_FLOAT_EQ(r.camera->orthographicSize, largest);
    // A view larger than the bounds (before the size clamp caught up) centres the goal.
    r.camera->orthographicSize = 50;
    r.controller->ClampCameraPosition();
    EXPECT_EQ(r.controller->TargetPosition(), (Vector3{0, 0, -10}));
    EXPECT_EQ(r.world.log().Count("below minOrthoSize"), 1u);  // once per level
}

TEST(MobileCameraPan, ADragOffTheTilesPansAndOneOnATileDoesNot) {
    Rig r;
    HexTile& tile = r.world.Tile({.faction = r.player, .position = {0, 0, 0}});
    tile.gameObject()->AddComponent<Collider2D>()->radius = 57.735f;
    r.world.Step(2);
    const float unitsPerPixel = 2.0f * r.camera->orthographicSize / 720.0f;
    // From the tile at the screen centre: nothing.
    r.Frame({{0, {640, 360}, {}, P::Began}});
    r.Frame({{0, {740, 360}, {}, P::Moved}});
    r.Frame({{0, {740, 360}, {}, P::Ended}});
    EXPECT_FALSE(r.controller->IsDragging());
    EXPECT_EQ(r.controller->TargetPosition(), (Vector3{0, 0, -10}));
    // From open ground: the goal moves against the finger by dragSpeed of its world movement.
    r.Frame({{0, {1000, 360}, {}, P::Began}});
    r.Frame({{0, {1100, 360}, {}, P::Moved}});
    EXPECT_TRUE(r.controller->IsDragging());
    EXPECT_NEAR(r.controller->TargetPosition().x, -100 * unitsPerPixel * 0.1f, 1e-3);
    EXPECT_FLOAT_EQ(r.controller->TargetPosition().z, -10);
    r.Frame({{0, {1100, 360}, {}, P::Ended}});
    EXPECT_FALSE(r.controller->IsDragging());
}

TEST(MobileCameraPan, StillWhileATileIsSelectedOrThePointerIsOverTheUI) {
    Rig r([](MobileCameraController& c) {
        c.minOrthoSize = 50;
        c.maxOrthoSize = 400;
    });
    HexTile& tile = r.world.Tile({.faction = r.player});
    auto* input = r.world.Create("Input")->AddComponent<MobileInputController>();
    input->playerFaction = r.player;
    r.world.Step();
    input->ForceSelectTile(&tile);
    r.Frame({{0, {1000, 360}, {}, P::Began}});
    r.Frame({{0, {1100, 360}, {}, P::Moved}});
    r.Pinch(100, P::Began, P::Began);
    r.Pinch(50, P::Moved, P::Moved);
    EXPECT_EQ(r.controller->TargetPosition(), (Vector3{0, 0, -10}));
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);

    input->ForceSelectTile(nullptr);
    r.overUI = true;
    r.Frame({{0, {1000, 360}, {}, P::Began}});
    r.Frame({{0, {1100, 360}, {}, P::Moved}});
    r.Pinch(100, P::Began, P::Began);
    r.Pinch(50, P::Moved, P::Moved);
    EXPECT_EQ(r.controller->TargetPosition(), (Vector3{0, 0, -10}));
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 50);
}

// A pan anchor left over from fingers that came and went must not make the view jump.
TEST(MobileCameraPan, ChangesOfFingersReanchorThePan) {
    Rig r;
    r.world.Step();
    const float unitsPerPixel = 2.0f * r.camera->orthographicSize / 720.0f;
    r.Frame({{0, {600, 360}, {}, P::Began}});
    r.Frame({{0, {700, 360}, {}, P::Moved}});
    const float afterFirst = r.controller->TargetPosition().x;
    // A second finger lands; then the first is lifted and the second moves on by 10 px.
    r.Frame({{0, {700, 360}, {}, P::Stationary}, {1, {200, 300}, {}, P::Began}});
    r.Frame({{0, {700, 360}, {}, P::Ended}, {1, {200, 300}, {}, P::Stationary}});
    r.Frame({{1, {200, 300}, {}, P::Stationary}});
    r.Frame({{1, {210, 300}, {}, P::Moved}});
    EXPECT_NEAR(r.controller->TargetPosition().x, afterFirst - 10 * unitsPerPixel * 0.1f, 0.5f);
    // (The old anchor 400 px away would have moved it by 22 units.)

    // Both fingers lifted in one frame, then a touch that begins over the UI drags onto the map.
    r.Frame({{1, {210, 300}, {}, P::Ended}});
    r.world.Step();
    const Vector3 before = r.controller->TargetPosition();
    r.overUI = true;
    r.Frame({{0, {100, 100}, {}, P::Began}});
    r.overUI = false;
    r.Frame({{0, {900, 100}, {}, P::Moved}});
    EXPECT_EQ(r.controller->TargetPosition(), before);
}

TEST(ScreenOrientation, RotationComponentsSetTheAllowedShapes) {
    {
        TestWorld world;
        world.Create()->AddComponent<ForceLandscape>();
        world.Step();
        const ScreenState& s = Screen::State();
        EXPECT_EQ(s.orientation, ScreenOrientation::AutoRotation);
        EXPECT_TRUE(s.autorotateToLandscapeLeft && s.autorotateToLandscapeRight);
        EXPECT_FALSE(s.autorotateToPortrait || s.autorotateToPortraitUpsideDown);
        EXPECT_TRUE(s.AllowsLandscape());
        EXPECT_FALSE(s.AllowsPortrait());
    }
    {
        TestWorld world;
        Screen::SetAutorotate(false, false, false, false);
        world.Create()->AddComponent<AllowAnyRotation>();
        world.Step();
        const ScreenState& s = Screen::State();
        EXPECT_EQ(s.orientation, ScreenOrientation::AutoRotation);
        EXPECT_TRUE(s.AllowsLandscape() && s.AllowsPortrait());
        Screen::SetOrientation(ScreenOrientation::Portrait);
        EXPECT_FALSE(s.AllowsLandscape());
    }
}

// The goal moves exactly dragSpeed of the finger's travel, measured in world units of the view
// as it stood when the drag began, however far the camera has eased in between.
TEST(MobileCameraPan, TheGoalMovesDragSpeedOfTheFingersTravel) {
    for (const float speed : {0.1f, 1.0f}) {
        Rig r([speed](MobileCameraController& c) { c.dragSpeed = speed; });
        r.world.Step();
        const float unitsPerPixel = 2.0f * 200.0f / 720.0f;
        r.Frame({{0, {600, 360}, {}, P::Began}});
        for (int i = 1; i <= 10; ++i)
            r.Frame({{0, {600.0f + 10.0f * static_cast<float>(i), 360}, {}, P::Moved}});
        EXPECT_NEAR(r.controller->TargetPosition().x, -100 * unitsPerPixel * speed, 1e-3)
            << "dragSpeed " << speed;
        r.Frame({{0, {700, 360}, {}, P::Ended}});
        r.world.AdvanceSeconds(2.0);
        EXPECT_NEAR(r.Position().x, -100 * unitsPerPixel * speed, 0.05) << "dragSpeed " << speed;
    }
}

namespace {
void Pointer(Rig& r, Vector2 at, bool panHeld) {
    r.world.engine().Input().QueuePointer({true, at, panHeld});
    r.world.Step();
}
}  // namespace

// The right or middle button pans from anywhere: on a tile, with a tile selected.
TEST(MobileCameraPan, TheMouseButtonPansFromAnywhere) {
    Rig r([](MobileCameraController& c) { c.dragSpeed = 1.0f; });
    HexTile& tile = r.world.Tile({.faction = r.player, .position = {0, 0, 0}});
    tile.gameObject()->AddComponent<Collider2D>()->radius = 57.735f;
    auto* input = r.world.Create("Input")->AddComponent<MobileInputController>();
    input->playerFaction = r.player;
    r.world.Step();
    input->ForceSelectTile(&tile);
    const float unitsPerPixel = 2.0f * 200.0f / 720.0f;
    Pointer(r, {640, 360}, true);  // down on the selected tile at the centre
    for (int i = 1; i <= 5; ++i)
        Pointer(r, {640.0f - 20.0f * static_cast<float>(i), 380}, true);
    EXPECT_NEAR(r.controller->TargetPosition().x, 100 * unitsPerPixel, 1e-3);
    EXPECT_NEAR(r.controller->TargetPosition().y, -20 * unitsPerPixel, 1e-3);
    Pointer(r, {500, 380}, false);  // released: moving on pans no more
    Pointer(r, {400, 380}, false);
    EXPECT_NEAR(r.controller->TargetPosition().x, 100 * unitsPerPixel, 1e-3);
    EXPECT_EQ(input->SelectedTile(), &tile);  // the pan commanded nothing
}

TEST(MobileCameraPan, TwoFingersDraggedTogetherPan) {
    Rig r([](MobileCameraController& c) { c.dragSpeed = 1.0f; });
    r.world.Step();
    const float unitsPerPixel = 2.0f * 200.0f / 720.0f;
    r.Frame({{0, {500, 360}, {}, P::Began}, {1, {700, 360}, {}, P::Began}});
    for (int i = 1; i <= 4; ++i) {
        const float dy = 10.0f * static_cast<float>(i);
        r.Frame({{0, {500, 360 + dy}, {}, P::Moved}, {1, {700, 360 + dy}, {}, P::Moved}});
    }
    EXPECT_NEAR(r.controller->TargetPosition().x, 0, 1e-3);
    EXPECT_NEAR(r.controller->TargetPosition().y, -40 * unitsPerPixel, 1e-3);
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), 200);  // the distance stayed: no zoom
}

// Arrow keys and WASD pan by keyPanSpeed view heights a second, also while paused.
TEST(MobileCameraKeys, ArrowsAndWasdPan) {
    const struct {
        Key key;
        Vector2 direction;
    } cases[] = {{Key::Left, {-1, 0}}, {Key::A, {-1, 0}}, {Key::Right, {1, 0}}, {Key::D, {1, 0}},
                 {Key::Up, {0, 1}},    {Key::W, {0, 1}},  {Key::Down, {0, -1}}, {Key::S, {0, -1}}};
    for (const auto& c : cases) {
        Rig r([](MobileCameraController& m) { m.keyPanSpeed = 1.0f; });
        r.world.Step();
        r.world.SetTimeScale(0.0f);
        r.world.engine().Input().QueueKeyDown(c.key);
        r.world.Step(30);  // held for half a second
        r.world.engine().Input().QueueKeyUp(c.key);
        r.world.Step(30);
        const float expected = 400.0f * 30.0f * r.world.Dt();
        EXPECT_NEAR(r.controller->TargetPosition().x, c.direction.x * expected, 0.5f)
            << Keys::Name(c.key);
        EXPECT_NEAR(r.controller->TargetPosition().y, c.direction.y * expected, 0.5f)
            << Keys::Name(c.key);
        EXPECT_NEAR(r.Position().x, r.controller->TargetPosition().x, 5.0f) << "eased while paused";
    }
}

// The wheel zooms towards the pointer: the world point under it stays put. Over a panel it does
// nothing; + and - zoom about the centre.
TEST(MobileCameraZoom, TheWheelZoomsTowardsThePointerAndNotOverAPanel) {
    Rig r([](MobileCameraController& c) {
        c.minOrthoSize = 50;
        c.maxOrthoSize = 400;
    });
    r.world.Step();
    const Vector2 at{1000, 500};
    auto worldUnder = [&](Vector2 screen) {
        const float upp = 2.0f * r.controller->TargetOrthoSize() / 720.0f;
        return Vector2{r.controller->TargetPosition().x + (screen.x - 640) * upp,
                       r.controller->TargetPosition().y + (screen.y - 360) * upp};
    };
    r.controller->ZoomAt({640, 360}, 0.25f);  // start zoomed out, at 200
    const Vector2 before = worldUnder(at);
    r.world.engine().Input().QueuePointer({true, at, false});
    r.world.engine().Input().QueueScroll(-2.0f);
    r.world.Step();
    EXPECT_NEAR(r.controller->TargetOrthoSize(), 200 * 1.1f * 1.1f, 1e-2);
    EXPECT_NEAR(worldUnder(at).x, before.x, 1e-2);
    EXPECT_NEAR(worldUnder(at).y, before.y, 1e-2);

    r.world.engine().Input().SetPointOverUIQuery([](Vector2 p) { return p.x > 900; });
    const float size = r.controller->TargetOrthoSize();
    r.world.engine().Input().QueueScroll(3.0f);
    r.world.Step();
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), size);

    const Vector3 goal = r.controller->TargetPosition();
    r.world.engine().Input().QueueKeyDown(Key::Plus);
    r.world.Step();
    EXPECT_NEAR(r.controller->TargetOrthoSize(), size / 1.1f, 1e-2);
    EXPECT_NEAR(r.controller->TargetPosition().x, goal.x, 1e-3);  // about the centre
    r.world.engine().Input().QueueKeyUp(Key::Plus);
    r.world.engine().Input().QueueKeyDown(Key::Minus);
    r.world.Step();
    EXPECT_NEAR(r.controller->TargetOrthoSize(), size, 1e-2);
}

// The opening view, and Home, show every tile inside the screen's largest rectangle free of
// panels.
TEST(MobileCameraFraming, TheWholeMapShowsBesideThePanels) {
    Rig r(Framing);
    for (float x : {0.0f, 600.0f})
        for (float y : {0.0f, 300.0f})
            r.world.Tile({.faction = r.player, .position = {x, y, 0}});
    r.world.Step();
    const float size = r.controller->TargetOrthoSize();
    const float upp = 2.0f * size / 720.0f;
    EXPECT_FLOAT_EQ(r.camera->orthographicSize, size);  // at once, no easing
    auto screenOf = [&](float x, float y) {
        return Vector2{640 + (x - r.Position().x) / upp, 360 + (y - r.Position().y) / upp};
    };
    for (float x : {0.0f, 600.0f})
        for (float y : {0.0f, 300.0f}) {
            const Vector2 s = screenOf(x, y);
            EXPECT_GE(s.x - 56 / upp, 0.0f);
            EXPECT_LE(s.x + 56 / upp, 1280.0f);
            EXPECT_GE(s.y - 64 / upp, 0.0f);
            EXPECT_LE(s.y + 64 / upp, 720.0f);
        }

    // Home after a pan: the same view again.
    const Vector3 framed = r.controller->TargetPosition();
    r.controller->ZoomAt({100, 100}, 3.0f);
    r.world.engine().Input().QueueKeyDown(Key::Home);
    r.world.Step();
    EXPECT_NEAR(r.controller->TargetPosition().x, framed.x, 1e-2);
    EXPECT_NEAR(r.controller->TargetOrthoSize(), size, 1e-2);
}

// A window that turns to the scene's shape (or is resized) before the player moves the view
// shows the whole map at its new size; once the player has zoomed or panned, the view is theirs
// until Home frames the map again.
TEST(MobileCameraFraming, AResizeBeforeThePlayerMovesTheViewFramesTheMapAgain) {
    Rig r(Framing);
    for (float x : {0.0f, 900.0f})
        r.world.Tile({.faction = r.player, .position = {x, 0, 0}});
    auto resize = [&](int w, int h) {
        if (auto* builder = r.world.engine().FindService<DrawListBuilder>())
            builder->SetScreenSize(w, h);
        r.camera->SetScreenSize(w, h);
        r.world.Step();
    };
    resize(720, 1280);  // framed for a tall screen: the map's width decides
    const float tall = r.controller->TargetOrthoSize();
    resize(1280, 720);
    const float wide = r.controller->TargetOrthoSize();
    EXPECT_LT(wide, tall * 0.8f);
    EXPECT_FLOAT_EQ(r.camera->orthographicSize, wide);

    r.controller->ZoomAt({640, 360}, 2.0f);
    r.world.Step();
    const float zoomed = r.controller->TargetOrthoSize();
    resize(720, 1280);
    EXPECT_FLOAT_EQ(r.controller->TargetOrthoSize(), zoomed);

    r.world.engine().Input().QueueKeyDown(Key::Home);
    r.world.Step();
    resize(1280, 720);
    EXPECT_NEAR(r.controller->TargetOrthoSize(), wide, 1e-2);
}

}  // namespace zarvel
