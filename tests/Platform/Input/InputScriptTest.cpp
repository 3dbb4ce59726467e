/*
 * Checks the small text language for scripted input and the player that acts it out. The parser
 * turns text into events sorted by time, or into one error naming file and line. The player turns
 * due events into touches, keys, wheel and pointer changes, looking up named points through the
 * scene, the interface or added resolvers. Its BeforeStep has to run ahead of each world step, so
 * that the step sees the input meant for that frame. Frame indices in the tests count from 0, so
 * frame k ends at (k + 1) / 64 s in the staged world.
 */
#include <gtest/gtest.h>

#include "Platform/Input/InputScript.h"
#include "Platform/Input/InputScriptPlayer.h"
#include "Platform/Input/ScriptPointResolvers.h"
#include "Platform/Render/Camera.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
using A = InputScript::Action;
using K = InputScript::Point::Kind;

// Parses text that should be valid. A fault fails the test with the parser's message, but an empty
// script is returned and the test runs on. The file name given here is the one that turns up in
// the player's log lines.
InputScript Parsed(const std::string& text) {
    auto parsed = InputScript::Parse(text, "s.txt");
    EXPECT_TRUE(parsed) << parsed.ErrorText();
    return parsed.ValueOr({});
}
}  // namespace

TEST(InputScriptFormat, ReadsEveryActionAndPointKind) {
    InputScript s = Parsed(R"(# a comment line
seed 42
scene "Zarvel_01"
steps 0.016 0.017
steps 0.5
2.0 drag Home "Field A"        # names, quoted when they have spaces
0.5 tap 640 360
1 press world 100 -50.5 0.6
3 pinch "Main Camera" 200 100 0.5
4 wheel -2
5 touch 1 moved 10.5 20
6 drag 1 2 world 3 4 0
end 9.5
)");
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.scene, "Zarvel_01");
    // Several steps lines add to one list instead of replacing each other.
    EXPECT_EQ(s.steps, (std::vector<float>{0.016f, 0.017f, 0.5f}));
    EXPECT_EQ(s.end, 9.5);
    EXPECT_DOUBLE_EQ(s.Duration(), 9.5);
    ASSERT_EQ(s.events.size(), 7u);
    const auto& e = s.events;
    // In time order.
    EXPECT_EQ(e[0].action, A::Tap);
    EXPECT_EQ(e[0].a.kind, K::Screen);
    EXPECT_EQ(e[0].a.xy, (Vector2{640, 360}));
    EXPECT_EQ(e[1].action, A::Press);
    EXPECT_EQ(e[1].a.kind, K::World);
    EXPECT_EQ(e[1].a.xy, (Vector2{100, -50.5f}));
    EXPECT_FLOAT_EQ(e[1].duration, 0.6f);
    EXPECT_EQ(e[2].action, A::Drag);
    EXPECT_EQ(e[2].a.name, "Home");
    EXPECT_EQ(e[2].b.name, "Field A");
    EXPECT_FLOAT_EQ(e[2].duration, InputScript::DEFAULT_DRAG_SECONDS);
    EXPECT_EQ(e[2].line, 6);
    EXPECT_EQ(e[3].action, A::Pinch);
    EXPECT_EQ(e[3].a.name, "Main Camera");
    EXPECT_FLOAT_EQ(e[3].from, 200);
    EXPECT_FLOAT_EQ(e[3].to, 100);
    EXPECT_FLOAT_EQ(e[4].wheel, -2);
    EXPECT_EQ(e[5].finger, 1);
    EXPECT_EQ(e[5].phase, TouchPhase::Moved);
    EXPECT_EQ(e[6].b.kind, K::World);
    // An explicit 0 stays 0; the default length is only for a drag that gives none.
    EXPECT_FLOAT_EQ(e[6].duration, 0);

    // Without an end line the length follows from the events: the press ends at 2 + 0.5 = 2.5, and
    // the script runs a second longer, to 3.5.
    EXPECT_DOUBLE_EQ(Parsed("1 tap a\n2 press b 0.5\n").Duration(), 3.5);
    // The longest length accepted; half a second more is refused in the table of faults.
    EXPECT_DOUBLE_EQ(Parsed("end 1e9").Duration(), 1e9);
    // A byte-order mark at the start is not part of the first line.
    const InputScript bom = Parsed("\xEF\xBB\xBFseed 3\n1 tap Home\n");
    EXPECT_EQ(bom.seed, 3u);
    EXPECT_EQ(bom.events.size(), 1u);
}

TEST(InputScriptFormat, FaultsNameTheFileAndLine) {
    // Each message need only be the start of the real one, so some entries stop before the part
    // that quotes the input.
    const std::pair<const char*, const char*> cases[] = {
        {"1 swipe a", "s.txt:1: unknown action 'swipe'"},
        {"\n1 tap", "s.txt:2: expected a point"},
        {"1 tap 10", "s.txt:1: expected a screen y in pixels"},
        {"1 tap world 10", "s.txt:1: expected a world y"},
        {"1 tap \"Home", "s.txt:1: a quoted name is not closed"},
        {"1 tap Home extra", "s.txt:1: unexpected 'extra' at the end of the line"},
        {"-1 tap Home", "s.txt:1: a time must not be negative"},
        {"1 press Home", "s.txt:1: expected the seconds to hold"},
        {"1 press Home -2", "s.txt:1: the seconds to hold must not be negative"},
        {"1 pinch Home -5 10", "s.txt:1: finger distances must not be negative"},
        {"1 touch 0 pressed 1 2", "s.txt:1: unknown phase 'pressed'"},
        {"1 touch 12 began 1 2", "s.txt:1: a finger is a whole number from 0 to 9"},
        {"seed -3", "s.txt:1: a seed is a whole number"},
        {"steps 0.01 0", "s.txt:1: a frame step is above 0 and at most 1 s"},
        {"steps 0.01 nan", "s.txt:1: expected a frame step in seconds, found 'nan'"},
        {"tap Home",
         "s.txt:1: expected a time or a directive (seed, scene, end, steps), found "
         "'tap'"},
        {"1e999 tap Home", "s.txt:1: expected a time or a directive"},
        // The bounds of --seconds.
        {"end 1e308", "s.txt:1: the session's length is from 0 to 1000000000 seconds"},
        {"end 1000000000.5", "s.txt:1: the session's length is from 0 to 1000000000 seconds"},
        {"end -1", "s.txt:1: the session's length is from 0 to 1000000000 seconds"},
        {"1e300 tap Home", "s.txt:1: a time is from 0 to 1000000000 seconds"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "1 tap Home",
         "s.txt:1: expected a time or a directive"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = InputScript::Parse(text, "s.txt");
        EXPECT_FALSE(parsed) << text;
        const std::string error = parsed.ErrorText();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n" << error;
        EXPECT_EQ(parsed.errors.size(), 1u) << "one error, and no script";
    }
}

namespace {
// A 1280 x 720 camera that shows world (0, 0) at the screen centre, one unit per pixel.
struct Stage {
    // 1/64 is exact in binary, so frame times add up without rounding and the frame in which an
    // event falls due is certain.
    TestWorld world{TestWorld::Options{.dt = 1.0f / 64.0f}};
    Stage() {
        GameObject* cam = world.Create("Main Camera");
        cam->tag = Camera::MAIN_CAMERA_TAG;
        cam->SetPosition({0, 0, -10});
        // Half the height of 720, which makes one unit one pixel. World (x, y) is then at (640 +
        // x, 360 + y) on the screen, and Home at (740, 410).
        cam->AddComponent<Camera>()->orthographicSize = 360;
        world.Create("Home")->SetPosition({100, 50, 0});
    }
    // Plays frames and returns each frame's touches.
    std::vector<std::vector<Touch>> Play(InputScriptPlayer& player, int frames) {
        std::vector<std::vector<Touch>> out;
        for (int i = 0; i < frames; ++i) {
            player.BeforeStep(world.engine(), world.Dt());
            world.Step();
            // Copied after each step, because the input holds only the current frame's touches.
            out.push_back(world.engine().Input().Touches());
        }
        return out;
    }
};

// Writes the frames as text: a dot for a frame without touches, otherwise the first letter of each
// touch's phase. Positions in the text equal frame indices only as long as no frame has two
// touches, so the pinch is checked directly.
std::string Phases(const std::vector<std::vector<Touch>>& frames) {
    std::string out;
    for (const auto& f : frames) {
        out += f.empty() ? "." : "";
        for (const Touch& t : f)
            out += InputScript::PhaseName(t.phase)[0];
    }
    return out;
}
}  // namespace

TEST(InputScriptPlayer, GesturesBecomeTouchesFrameByFrame) {
    Stage s;
    // Frames end at k/64 s. Tap due in frame 2; the press waits for the tap to end.
    InputScriptPlayer player(Parsed(R"(
0.02 tap Home
0.02 press world -100 0 0.05
0.2 drag 0 0 64 0 0.03
0.4 pinch 640 360 100 300 0.03
)"));
    auto frames = s.Play(player, 40);
    // Tap: down one frame. Press: lifted in the first frame 0.05 s after it began.
    EXPECT_EQ(Phases(frames).substr(0, 9), ".bebssse.");
    EXPECT_NEAR(frames[1][0].position.x, 740, 1e-3);  // Home, through the camera
    EXPECT_NEAR(frames[1][0].position.y, 410, 1e-3);
    EXPECT_NEAR(frames[3][0].position.x, 540, 1e-3);  // world -100, 0
    // The drag: begins in the frame ending at 0.203 s, moves in a line, shows its end, lifts.
    EXPECT_EQ(Phases(frames).substr(12, 5), "bmme.");
    // One frame into a drag of 0.03 s, 0.0156 / 0.03 is about 52% of the way, so x is about 33.3.
    EXPECT_FLOAT_EQ(frames[13][0].position.x, 64.0f * (1.0f / 64) / 0.03f);
    // The drag started at 0, so the first move equals the position reached.
    EXPECT_FLOAT_EQ(frames[13][0].deltaPosition.x, frames[13][0].position.x);
    // Two frames make 0.031 s, past the drag's length, so the position stops at the end point
    // instead of overshooting. The finger lifts a frame later in the same place.
    EXPECT_EQ(frames[14][0].position, (Vector2{64, 0}));
    EXPECT_EQ(frames[15][0].position, (Vector2{64, 0}));
    // The pinch: two fingers about the centre, from 100 to 300 px apart.
    ASSERT_EQ(frames[25].size(), 2u);
    EXPECT_EQ(frames[25][0].phase, TouchPhase::Began);
    // 100 px apart about x = 640 puts the fingers at 590 and 690; at 300 px the second one is at
    // 790.
    EXPECT_EQ(frames[25][0].position, (Vector2{590, 360}));
    EXPECT_EQ(frames[25][1].position, (Vector2{690, 360}));
    EXPECT_EQ(frames[27][1].position, (Vector2{790, 360}));
    EXPECT_EQ(frames[28][1].phase, TouchPhase::Ended);
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(s.world.log().lines.empty());
}

TEST(InputScriptPlayer, NamesGoThroughPluggableResolversAndUnknownOnesAreSkipped) {
    Stage s;
    s.world.engine().Service<ScriptPointResolvers>().Add(
        [](const std::string& name) -> std::optional<Vector2> {
            if (name == "Pause Button") return Vector2{1200, 680};
            // No value means that this resolver does not know the name, and the search can go on
            // elsewhere, as it must for Home.
            return std::nullopt;
        });
    InputScriptPlayer player(
        Parsed("0 tap \"Pause Button\"\n0 tap Nobody\n0 tap Home\n0 wheel 2\n"
               "0 touch 3 stationary Home\n"));
    // One frame is played alone, because the scroll delta has to be read before later frames
    // replace it.
    auto frames = s.Play(player, 1);
    EXPECT_FLOAT_EQ(s.world.engine().Input().ScrollDelta(), 2.0f);
    auto more = s.Play(player, 4);
    frames.insert(frames.end(), more.begin(), more.end());
    // The raw touch plays in the frame it is due; gestures wait for the second frame, in which
    // the scene has loaded.
    ASSERT_EQ(frames[0].size(), 1u);
    EXPECT_EQ(frames[0][0].fingerId, 3);
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_EQ(frames[1][0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[1][0].position, (Vector2{1200, 680}));
    // The first tap takes frames 1 and 2. The unknown name uses up no frame, so the tap on Home
    // begins in frame 3.
    EXPECT_NEAR(frames[3][0].position.x, 740, 1e-3);  // Nobody was skipped
    EXPECT_TRUE(s.world.log().Contains("s.txt:2: no object or UI element named 'Nobody'"));
    EXPECT_EQ(s.world.log().lines.size(), 1u);
}

// A menu played by name: the tap lands on the button's centre and clicks it.
TEST(InputScriptPlayer, UIElementsAreAddressedByName) {
    UIWorld ui;
    GameObject* b = ui.Element("Pause Button", {1100, 650}, {120, 60});
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    InputScriptPlayer player(Parsed("0.05 tap \"Pause Button\"\n"));
    for (int i = 0; i < 10; ++i) {
        player.BeforeStep(ui.world.engine(), ui.world.Dt());
        ui.world.Step();
        for (const Touch& t : ui.world.engine().Input().Touches())
            EXPECT_EQ(t.position, (Vector2{1100, 650}));
    }
    // Down and up together make exactly one click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.world.log().lines.empty());
}

TEST(InputScriptFormat, ReadsKeysHoverPanDragsAndAWheelAtAPoint) {
    InputScript s = Parsed(R"(
1 key escape
2 key alt+enter 0.5
3 hover "Field A"
4 rdrag 100 100 300 100
5 mdrag Home world 0 0 0.2
6 wheel 2 640 360
7 keydown left
8 keyup left
9 pointer 10 20 held
)");
    ASSERT_EQ(s.events.size(), 9u);
    const auto& e = s.events;
    EXPECT_EQ(e[0].action, A::Key);
    EXPECT_EQ(e[0].keys, (std::vector<Key>{Key::Escape}));
    EXPECT_FLOAT_EQ(e[0].duration, 0.0f);
    // The plus sign separates keys held together, kept in the order written.
    EXPECT_EQ(e[1].keys, (std::vector<Key>{Key::Alt, Key::Enter}));
    EXPECT_FLOAT_EQ(e[1].duration, 0.5f);
    // Hover and pointer lines give the same kind of event and differ only in whether the pan
    // button is held.
    EXPECT_EQ(e[2].action, A::Pointer);
    EXPECT_EQ(e[2].a.name, "Field A");
    EXPECT_FALSE(e[2].panHeld);
    // Drags with the right and the middle button both become a pan drag, so the script does not
    // keep which one it was.
    EXPECT_EQ(e[3].action, A::PanDrag);
    EXPECT_EQ(e[3].b.xy, (Vector2{300, 100}));
    EXPECT_FLOAT_EQ(e[3].duration, InputScript::DEFAULT_DRAG_SECONDS);
    EXPECT_EQ(e[4].action, A::PanDrag);
    EXPECT_EQ(e[4].b.kind, K::World);
    EXPECT_EQ(e[5].action, A::Wheel);
    // The point is optional for a wheel line, so a flag tells whether one was given.
    EXPECT_TRUE(e[5].hasPoint);
    EXPECT_EQ(e[5].a.xy, (Vector2{640, 360}));
    EXPECT_EQ(e[6].action, A::KeyDown);
    EXPECT_EQ(e[7].action, A::KeyUp);
    EXPECT_TRUE(e[8].panHeld);

    const std::pair<const char*, const char*> faults[] = {
        {"1 key", "s.txt:1: expected a key"},
        {"1 key esc", "s.txt:1: unknown key 'esc'"},
        {"1 key alt+", "s.txt:1: unknown key ''"},
        {"1 pointer 1 2 down", "s.txt:1: unknown button state 'down' (up, held)"},
        {"1 rdrag 1 2", "s.txt:1: expected a point"},
    };
    // Again only the start of the message is compared. In the table, a plus sign with nothing
    // after it leaves an empty key name, which is refused as unknown.
    for (const auto& [text, message] : faults) {
        const auto bad = InputScript::Parse(text, "s.txt");
        EXPECT_FALSE(bad) << text;
        const std::string error = bad.ErrorText();
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << "\n" << error;
    }
}

TEST(InputScriptPlayer, KeysPointerAndPanDragsReachTheInput) {
    Stage s;
    InputScriptPlayer player(Parsed(R"(
0.02 key space
0.02 hover Home
0.05 key right 0.05
0.2 rdrag 0 0 64 0 0.03
0.4 wheel -1 10 20
)"));
    // A reference, so every read in the loop sees the state after the step just made.
    const InputState& in = s.world.engine().Input();
    std::string keys;
    std::vector<PointerState> pointers;
    for (int i = 0; i < 40; ++i) {
        player.BeforeStep(s.world.engine(), s.world.Dt());
        s.world.Step();
        // S marks only the frame in which space goes down, while r marks each frame in which the
        // right key is held without that.
        keys += in.GetKeyDown(Key::Space) ? 'S' : in.GetKey(Key::Right) ? 'r' : '.';
        pointers.push_back(in.Pointer());
    }
    // Space down one frame (the frame ending at 2/64 s); right held from the frame ending at
    // 4/64 s to the last before 0.1125 s.
    EXPECT_EQ(keys.substr(0, 9), ".S.rrrr..");
    // The hover is due at the same time as the space key, and both act in frame 1: neither waits
    // for the other.
    EXPECT_TRUE(pointers[1].present);
    EXPECT_NEAR(pointers[1].position.x, 740, 1e-3);  // Home, through the camera
    EXPECT_NEAR(pointers[1].position.y, 410, 1e-3);
    EXPECT_FALSE(pointers[1].panHeld);
    // The pan drag: held from its first frame, along the line, released on its end.
    EXPECT_TRUE(pointers[12].panHeld);
    EXPECT_EQ(pointers[12].position, (Vector2{0, 0}));
    // The end point is reached in this frame with the button still held; it is released a frame
    // later without moving.
    EXPECT_TRUE(pointers[14].panHeld);
    EXPECT_FALSE(pointers[15].panHeld);
    EXPECT_EQ(pointers[15].position, (Vector2{64, 0}));
    // The wheel moves the pointer to its point first.
    EXPECT_EQ(pointers[25].position, (Vector2{10, 20}));
    EXPECT_TRUE(player.Done());
}

}  // namespace zarvel
