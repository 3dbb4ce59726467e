#include <gtest/gtest.h>

#include <functional>

#include "Game/Core/MobileInputController.h"
#include "Game/GameLayers.h"
#include "Platform/Core/Layers.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
using Op = HexTile::OperationType;
constexpr float DT = 1.0f / 64.0f;  // exact in binary: held times land on the thresholds

// A battle seen through a camera that maps one pixel to one world unit, with the world origin
// at the screen point (640, 360). Player may attack Enemy and the neutrals; tiles do not grow.
struct Board {
    GameWorld world{GameWorld::Options{.dt = DT}};
    FactionConfig* player = world.Faction("Player", {.isPlayerFaction = true});
    FactionConfig* enemy = world.Faction("Enemy");
    FactionConfig* neutral = world.Faction("Neutral", {.isNeutral = true});
    MobileInputController* input = nullptr;
    bool overUI = false;

    Board() {
        world.Hostile(player, enemy);
        world.MayAttackNeutrals(player, {neutral});
        world.Paths();
        GameObject* cam = world.Create("Main Camera");
        cam->tag = Camera::MAIN_CAMERA_TAG;
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 360.0f;
        input = world.Create("Input")->AddComponent<MobileInputController>();
        input->playerFaction = player;
        input->hexTileLayer = LayerMask::Of(GameLayers::HEX_TILE);
        world.engine().Input().SetPointerOverUIQuery([this](int) { return overUI; });
    }
    HexTile& Tile(FactionConfig* faction, Vector3 position, int troops = 50) {
        HexTile& t = world.Tile({.faction = faction,
                                 .startTroops = troops,
                                 .enableAutoGrowth = false,
                                 .position = position});
        auto* collider = t.gameObject()->AddComponent<Collider2D>();
        collider->radius = 57.735f;
        return t;
    }
    static Vector2 Screen(const HexTile& t) {
        Vector3 p = t.gameObject()->GetPosition();
        return {p.x + 640.0f, p.y + 360.0f};
    }

    void Frame(std::vector<Touch> touches) {
        world.QueueTouches(std::move(touches));
        world.Step();
    }
    void Began(Vector2 at, int finger = 0) { Frame({{finger, at, {}, TouchPhase::Began}}); }
    void Hold(Vector2 at, int frames) {
        for (int i = 0; i < frames; ++i)
            Frame({{0, at, {}, TouchPhase::Stationary}});
    }
    void Ended(Vector2 at) { Frame({{0, at, {}, TouchPhase::Ended}}); }
    // Down at `from`, released at `to` after `frames` frames (held frames x DT seconds).
    void Gesture(Vector2 from, Vector2 to, int frames) {
        Began(from);
        Hold(from, frames - 1);
        Ended(to);
    }
    void Tap(const HexTile& t) { Gesture(Screen(t), Screen(t), 1); }
};

// The player's home (100 troops) and an enemy tile 100 px east of it, after a first frame; with
// `attacking`, home is selected and attacks the enemy.
struct Duel : Board {
    HexTile& home = Tile(player, {0, 0, 0}, 100);
    HexTile& e1 = Tile(enemy, {100, 0, 0});
    explicit Duel(bool attacking) {
        world.Step();
        if (attacking) {
            Tap(home);
            Tap(e1);
        }
    }
};

size_t Ops(const HexTile& t) {
    return t.GetActiveOperations().size();
}
}  // namespace

// The gesture table at its edges: what a release means after how long and how far. The selected
// tile has two attacks running, so each gesture leaves its own mark.
TEST(MobileInputGestures, TableAtItsBoundaries) {
    struct Case {
        const char* what;
        int frames;   // held for frames x 1/64 s
        float moved;  // pixels from the start, towards the third enemy
        bool selectedAfter;
        size_t opsAfter;
    };
    const Case cases[] = {
        {"quick tap deselects", 1, 0, false, 2},
        {"tap just under 0.2 s", 12, 0, false, 2},
        {"tap moved exactly the tolerance", 12, 15, false, 2},
        {"drag just beyond the tolerance (onto itself: nothing)", 12, 16, true, 2},
        {"quick drag onto another tile attacks it", 3, 100, true, 3},
        {"short press from 0.2 s cancels the last", 13, 0, true, 1},
        {"short press just under 0.8 s", 51, 0, true, 1},
        {"held past 0.8 s: the long press cancels all", 52, 0, true, 0},
        {"held long: nothing more on release", 80, 0, true, 0},
        {"slow drag: long press, then the drag's attack", 80, 100, true, 1},
    };
    for (const Case& c : cases) {
        Board b;
        HexTile& home = b.Tile(b.player, {0, 0, 0}, 100);
        HexTile& e1 = b.Tile(b.enemy, {100, 0, 0});
        HexTile& e2 = b.Tile(b.enemy, {-100, 0, 0});
        HexTile& e3 = b.Tile(b.enemy, {0, 100, 0});
        b.world.Step();
        b.Tap(home);
        b.Tap(e1);
        b.Tap(e2);
        ASSERT_EQ(b.input->SelectedTile(), &home);
        ASSERT_EQ(Ops(home), 2u);
        const Vector2 start = Board::Screen(home);
        // Moving up: 100 px lands on e3, 15 or 16 px still on home.
        const Vector2 end = c.moved == 100 ? Board::Screen(e3) : start + Vector2{0, c.moved};
        b.Gesture(start, end, c.frames);
        EXPECT_EQ(b.input->SelectedTile() == &home, c.selectedAfter) << c.what;
        EXPECT_EQ(Ops(home), c.opsAfter) << c.what;
        EXPECT_EQ(home.IsSelected(), c.selectedAfter) << c.what;
    }
}

TEST(MobileInputGestures, LongPressFiresWhileTheFingerIsStillDown) {
    Duel b(true);
    ASSERT_EQ(Ops(b.home), 1u);
    b.Began(Board::Screen(b.home));
    b.Hold(Board::Screen(b.home), 50);  // 51 frames down: 0.797 s
    EXPECT_EQ(Ops(b.home), 1u);
    b.Hold(Board::Screen(b.home), 2);
    EXPECT_EQ(Ops(b.home), 0u);  // fired with the finger down
    // A long press that starts off the selected tile does nothing.
    b.Ended(Board::Screen(b.home));
    b.Tap(b.e1);
    b.Gesture(Board::Screen(b.e1), Board::Screen(b.e1), 60);
    EXPECT_EQ(Ops(b.home), 1u);
    // Neither does a short press on another tile.
    b.Gesture(Board::Screen(b.e1), Board::Screen(b.e1), 20);
    EXPECT_EQ(Ops(b.home), 1u);
}

TEST(MobileInputGestures, APausedClockTurnsEveryNearReleaseIntoATap) {
    Duel b(true);
    b.world.SetTimeScale(0.0f);
    b.Gesture(Board::Screen(b.home), Board::Screen(b.home), 200);  // 3 s of real time
    EXPECT_EQ(b.input->SelectedTile(), nullptr);                   // a tap: deselected
    EXPECT_EQ(Ops(b.home), 1u);                                    // no long press
}

TEST(MobileInputGestures, UITouchesAreIgnoredAndOnesLiftedOverTheUIEndWithoutAGesture) {
    Duel b(false);

    // Began over a button, lifted on the map: never seen.
    b.overUI = true;
    b.Began(Board::Screen(b.home));
    b.overUI = false;
    b.Ended(Board::Screen(b.home));
    EXPECT_EQ(b.input->SelectedTile(), nullptr);

    b.Tap(b.home);
    b.Tap(b.e1);
    ASSERT_EQ(Ops(b.home), 1u);
    // Began on the selected tile, lifted over the UI: no gesture, and no long press later.
    b.Began(Board::Screen(b.home));
    b.Hold(Board::Screen(b.home), 5);
    b.overUI = true;
    b.Ended(Board::Screen(b.home));
    b.overUI = false;
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(Ops(b.home), 1u);
    EXPECT_EQ(b.input->SelectedTile(), &b.home);
    // The next touch is a plain tap, not a drag from the old start point.
    b.Tap(b.e1);
    b.Tap(b.home);
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
}

TEST(MobileInputGestures, OnlyTheFirstFingerIsFollowed) {
    Duel b(false);
    b.Tap(b.home);
    const Vector2 h = Board::Screen(b.home);
    const Vector2 e = Board::Screen(b.e1);
    b.Frame({{0, h, {}, TouchPhase::Began}, {1, e, {}, TouchPhase::Began}});
    b.Frame({{0, h, {}, TouchPhase::Stationary}, {1, e, {}, TouchPhase::Ended}});
    EXPECT_EQ(Ops(b.home), 0u);                // the second finger's release on e1 is nobody's tap
    b.Frame({{0, e, {}, TouchPhase::Ended}});  // the first lifted 100 px away: a drag
    EXPECT_EQ(Ops(b.home), 1u);
}

TEST(MobileInputSelection, TapsSelectCommandAndDeselect) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 30);
    HexTile& outpost = b.Tile(b.player, {100, 0, 0}, 10);
    HexTile& field = b.Tile(b.neutral, {-100, 0, 0}, 5);
    HexTile& camp = b.Tile(b.enemy, {0, 100, 0});
    b.world.Step();

    // Nothing selected: enemy, neutral and empty spots do nothing.
    b.Tap(camp);
    b.Tap(field);
    b.Gesture({640 + 300, 360 - 300}, {640 + 300, 360 - 300}, 1);
    EXPECT_EQ(b.input->SelectedTile(), nullptr);

    b.Tap(home);
    EXPECT_EQ(b.input->SelectedTile(), &home);
    EXPECT_TRUE(home.IsSelected());
    b.Tap(outpost);  // another own tile: a transfer, the first stays selected
    b.Tap(field);    // a neutral: an attack
    b.Tap(field);    // already sent to: nothing new
    EXPECT_EQ(b.input->SelectedTile(), &home);
    ASSERT_EQ(Ops(home), 2u);
    auto pending = b.input->GetPendingOperations();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].type, Op::Transfer);
    EXPECT_EQ(pending[0].targetPosition, (Vector3{100, 0, 0}));
    EXPECT_EQ(pending[1].type, Op::Attack);
    EXPECT_EQ(pending[1].targetPosition, (Vector3{-100, 0, 0}));
    EXPECT_TRUE(PathManager::Instance->HasPath(home.GetInstanceID(), outpost.GetInstanceID()));

    b.Gesture({640 + 300, 360 - 300}, {640 + 300, 360 - 300}, 1);  // empty map: deselect
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
    EXPECT_FALSE(home.IsSelected());
    EXPECT_TRUE(b.input->GetPendingOperations().empty());
    EXPECT_EQ(Ops(home), 2u);  // operations go on without a selection
}

TEST(MobileInputSelection, ATileWithoutTroopsStartsNothingAndDrawsNoLine) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 0);
    HexTile& camp = b.Tile(b.enemy, {100, 0, 0});
    b.world.Step();
    b.Tap(home);
    b.Tap(camp);
    b.Gesture(Board::Screen(home), Board::Screen(camp), 5);
    EXPECT_EQ(Ops(home), 0u);
    EXPECT_EQ(PathManager::Instance->PathCount(), 0u);
}

TEST(MobileInputSelection, TapsBeyondReachLogTheDistanceAndDragsHaveNoLimit) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 100);
    HexTile& far = b.Tile(b.enemy, {450, 200, 0});
    b.world.Step();
    b.Tap(home);
    b.world.log().Clear();
    b.Tap(far);
    EXPECT_TRUE(b.world.log().Contains("目标地块距离 492.44，超出最大可交互距离 400.00"))
        << (b.world.log().lines.empty() ? "" : b.world.log().lines.front().text);
    EXPECT_EQ(b.world.log().lines.size(), 1u);
    EXPECT_EQ(Ops(home), 0u);
    EXPECT_EQ(b.input->SelectedTile(), &home);
    b.Gesture(Board::Screen(home), Board::Screen(far), 5);
    EXPECT_EQ(Ops(home), 1u);
}

// A selected tile that another faction takes is no longer the player's to command.
TEST(MobileInputSelection, ACapturedOrDisabledSelectionIsDropped) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 100);
    HexTile& outpost = b.Tile(b.player, {100, 0, 0}, 10);
    HexTile& camp = b.Tile(b.enemy, {-100, 0, 0});
    b.world.Step();
    b.Tap(home);
    b.Tap(camp);
    ASSERT_EQ(b.input->GetPendingOperations().size(), 1u);

    home.SetFactionDirect(b.enemy);
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
    EXPECT_TRUE(b.input->GetPendingOperations().empty());
    b.world.Step();
    EXPECT_FALSE(home.IsSelected());
    // Tapping the player's other tile selects it instead of commanding the lost one.
    b.Tap(outpost);
    EXPECT_EQ(b.input->SelectedTile(), &outpost);

    outpost.gameObject()->SetActive(false);
    b.world.Step();
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
}

TEST(MobileInputRestore, ForceSelectAndResumeShowTheirLines) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 100);
    HexTile& outpost = b.Tile(b.player, {100, 0, 0}, 50);
    HexTile& camp = b.Tile(b.enemy, {-100, 0, 0});
    b.world.Step();
    PathManager& paths = *PathManager::Instance;

    b.input->ResumeOperation(Op::Attack, &camp);  // nothing selected: nothing
    EXPECT_EQ(Ops(home), 0u);
    b.input->ForceSelectTile(&home);
    EXPECT_TRUE(home.IsSelected());
    b.input->ResumeOperation(Op::Attack, &camp);
    b.input->ResumeOperation(Op::Transfer, &camp);  // refused: wrong relation
    b.input->ResumeOperation(Op::Attack, nullptr);
    EXPECT_EQ(Ops(home), 1u);
    EXPECT_TRUE(paths.HasPath(home.GetInstanceID(), camp.GetInstanceID()));

    // Moving the selection hides the old tile's lines; its operations go on.
    outpost.StartOperation(&camp, Op::Attack);
    paths.RemoveAllPathsByID(outpost.GetInstanceID());
    b.input->ForceSelectTile(&outpost);
    EXPECT_FALSE(home.IsSelected());
    EXPECT_FALSE(paths.HasPath(home.GetInstanceID(), camp.GetInstanceID()));
    EXPECT_EQ(Ops(home), 1u);
    EXPECT_TRUE(paths.HasPath(outpost.GetInstanceID(), camp.GetInstanceID()));
    b.input->ForceSelectTile(nullptr);
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
    EXPECT_FALSE(outpost.IsSelected());
}

// A finger that lands in the frame another lifts takes a later place in the list (the smallest
// free id is still held by the lifting one); the controller follows it all the same.
TEST(MobileInputGestures, ANewFingerIsFollowedWhereverItStandsInTheList) {
    Duel b(false);
    const Vector2 h = Board::Screen(b.home);
    const Vector2 e = Board::Screen(b.e1);
    b.Began(h);
    b.Frame({{0, h, {}, TouchPhase::Ended}, {1, e, {}, TouchPhase::Began}});
    EXPECT_EQ(b.input->SelectedTile(), &b.home);  // the first tap counted
    b.Frame({{1, e, {}, TouchPhase::Ended}});
    EXPECT_EQ(Ops(b.home), 1u);  // and so did the second: an attack on e1
    // A second finger that lands while the first is down is not followed, even once first.
    b.Began(h, 0);
    b.Frame({{0, h, {}, TouchPhase::Stationary}, {1, e, {}, TouchPhase::Began}});
    b.Frame({{0, h, {}, TouchPhase::Ended}, {1, e, {}, TouchPhase::Stationary}});
    EXPECT_EQ(b.input->SelectedTile(), nullptr);  // the first finger's tap on home deselected
    b.Frame({{1, e, {}, TouchPhase::Ended}});
    EXPECT_EQ(b.input->SelectedTile(), nullptr);
}

// A disabled controller answers nothing: its long-press timer stops with it, so the selected
// tile's operations are not cancelled later.
TEST(MobileInputGestures, DisablingStopsTheLongPressTimer) {
    Duel b(true);
    ASSERT_EQ(Ops(b.home), 1u);
    b.Began(Board::Screen(b.home));
    b.input->SetEnabled(false);
    b.Hold(Board::Screen(b.home), 80);  // past the long press
    EXPECT_EQ(Ops(b.home), 1u);
    b.input->SetEnabled(true);
    b.Hold(Board::Screen(b.home), 80);
    EXPECT_EQ(Ops(b.home), 1u);  // the old touch does not come back either
}

// The marks: an outline under the mouse, rims on the tiles within reach of the selection, and
// "超出范围" beside a tapped tile beyond it for about a second.
TEST(MobileInputMarks, HoverReachAndTheOutOfRangeNote) {
    Board b;
    HexTile& home = b.Tile(b.player, {0, 0, 0}, 100);
    HexTile& near = b.Tile(b.enemy, {100, 0, 0});
    HexTile& far = b.Tile(b.enemy, {450, 200, 0});
    b.Tile(b.neutral, {0, 300, 0});
    b.world.Step();
    TileMarks* marks = b.input->Marks();
    ASSERT_NE(marks, nullptr);
    b.world.engine().Input().QueuePointer({true, Board::Screen(near), false});
    b.world.Step();
    EXPECT_EQ(marks->HoveredTile(), &near);
    b.overUI = true;  // the pointer over a panel hovers nothing
    b.world.engine().Input().SetPointOverUIQuery([&](Vector2) { return b.overUI; });
    b.world.Step();
    EXPECT_EQ(marks->HoveredTile(), nullptr);
    b.overUI = false;

    EXPECT_EQ(marks->ReachMarkCount(), 0);
    b.Tap(home);
    EXPECT_EQ(marks->ReachMarkCount(), 2);  // near and the neutral at 300; far is at 492
    b.Tap(far);
    EXPECT_TRUE(marks->NoteShowing());
    EXPECT_NE(b.world.engine().FindGameObject("OutOfRangeNote"), nullptr);
    b.world.AdvanceSeconds(1.1);
    EXPECT_FALSE(marks->NoteShowing());
    b.Tap(home);  // deselect
    EXPECT_EQ(marks->ReachMarkCount(), 0);
}

}  // namespace zarvel
