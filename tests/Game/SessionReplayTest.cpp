/*
 * Plays scripted input into a live level, records the session as text, then parses that text and
 * plays it into a second level to check that both runs agree. The script player acts before a
 * step, the engine steps, and the recorder reads the result after it, so those three calls must
 * keep this order. The first test compares battle logs, tile states and the clock under uneven
 * frame times; the second compares an input trace.
 */
#include <gtest/gtest.h>

#include <random>

#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Backend/Headless/HeadlessRunner.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/InputScriptPlayer.h"
#include "Platform/Input/SessionRecorder.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Zarvel_01 after its first frame, with every tile logging what happens to it.
struct Level : TestWorld {
    Level() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine(), ZARVEL_ASSETS_DIR);
        engine().LoadSceneAsync("Zarvel_01");
    }
    // This body runs before the TestWorld base is destroyed, so the engine still exists when the
    // asset services are taken out.
    ~Level() { UninstallAssetServices(engine()); }
    void LogTiles() {
        for (HexTile* t : engine().FindObjectsOfType<HexTile>())
            t->enableOperationLogging = true;
    }
    // A tile named Home with faction F and 12 troops gives "Home=F:12 ". The string follows the
    // order in which the engine finds the tiles, so that order has to match between runs too.
    std::string State() {
        std::string out;
        for (HexTile* t : engine().FindObjectsOfType<HexTile>())
            out += t->gameObject()->GetName() + "=" + t->Faction()->GetName() + ":" +
                   std::to_string(t->CurrentTroops()) + " ";
        return out;
    }
};
}  // namespace

// A battle played "by hand": frame times vary as a window's do, and the touches come from the
// player's gestures. Its recording replays the same battle exactly through the headless runner.
TEST(SessionReplay, AHandPlayedBattleWithVariableFrameTimesReplaysExactly) {
    auto parsedHand = InputScript::Parse(R"(
0.3 tap Home
0.6 drag Home "Field A" 0.25
1.8 tap Outpost
2.2 press Home 0.3
2.9 tap Home
3.2 drag 900 300 700 350 0.4
3.9 tap Farm
4.1 tap "Field B"
)",
                                         "hand.txt");
    ASSERT_TRUE(parsedHand) << parsedHand.ErrorText();
    InputScript hand = parsedHand.Value();
    std::string recording;
    std::string playedLog;
    std::string playedState;
    {
        Level level;
        InputScriptPlayer fingers(std::move(hand));
        SessionRecorder recorder("Zarvel_01", 1);
        std::mt19937 frameTimes(5);
        std::uniform_real_distribution<float> dt(0.008f, 0.045f);
        for (int frame = 0; level.engine().GetClock().unscaledTime < 6.0; ++frame) {
            const float step = dt(frameTimes);
            fingers.BeforeStep(level.engine(), step);
            level.engine().Step(step);
            recorder.AfterStep(level.engine());
            // Logging starts after the first step here and in the replay alike, since an earlier
            // or later start could give the two logs different lines.
            if (frame == 0) level.LogTiles();
        }
        recording = recorder.Text();
        for (const auto& line : level.log().Texts())
            playedLog += line + "\n";
        playedState = level.State();
    }
    // Two empty logs would also be equal, so these checks first prove that the battle did
    // something: Field A changed hands and Field B's troops changed.
    EXPECT_NE(playedLog.find("[阵营变更] Field A"), std::string::npos) << playedLog;
    EXPECT_NE(playedLog.find("Field B: 兵力变化"), std::string::npos) << playedLog;

    auto parsedReplay = InputScript::Parse(recording, "session.txt");
    ASSERT_TRUE(parsedReplay) << parsedReplay.ErrorText();
    const InputScript& replay = parsedReplay.Value();
    ASSERT_EQ(replay.scene, "Zarvel_01");
    ASSERT_EQ(replay.seed, 1u);
    Level level;
    InputScriptPlayer player(replay);
    HeadlessRunOptions run;
    // The first step is left out because it is played by hand before logging starts. With steps
    // 0.02, 0.03 and 0.01 the runner gets 0.03 and 0.01, and 0.02 comes off the duration.
    run.steps.assign(replay.steps.begin() + 1, replay.steps.end());
    run.seconds = replay.Duration() - replay.steps.front();  // the first frame is played below
    run.beforeStep = [&](Engine& e, float step) { player.BeforeStep(e, step); };
    player.BeforeStep(level.engine(), replay.steps.front());
    level.engine().Step(replay.steps.front());
    level.LogTiles();
    RunHeadless(level.engine(), run);
    std::string replayedLog;
    for (const auto& line : level.log().Texts())
        replayedLog += line + "\n";
    EXPECT_EQ(replayedLog, playedLog);
    EXPECT_EQ(level.State(), playedState);
    EXPECT_DOUBLE_EQ(level.engine().GetClock().unscaledTime, *replay.end);
}

// Keys, hover and pan drags are recorded too, and replay to the same input frame by frame.
TEST(SessionReplay, KeysPointerAndPanDragsAreRecordedAndReplayed) {
    auto parsedHand = InputScript::Parse(R"(
0.2 hover 700 300
0.3 key space
0.5 rdrag 600 300 400 350 0.2
0.9 key left 0.2
1.0 wheel 1 640 360
1.3 key escape
)",
                                         "hand.txt");
    ASSERT_TRUE(parsedHand) << parsedHand.ErrorText();
    InputScript hand = parsedHand.Value();
    // The live run and the replay share this lambda, so both have the same frame count and step. A
    // null recording just drops the recorder's text.
    auto play = [](InputScript script, std::string* recording) {
        Level level;
        InputScriptPlayer player(std::move(script));
        SessionRecorder recorder("Zarvel_01", 1);
        std::string trace;
        for (int i = 0; i < 100; ++i) {
            player.BeforeStep(level.engine(), level.Dt());
            level.Step();
            recorder.AfterStep(level.engine());
            const InputState& in = level.engine().Input();
            // Space and Escape are noted on the frame they go down, Left for as long as it is
            // held. An event that lands one frame late therefore changes the string, even if the
            // final input state is the same.
            trace += std::to_string(in.Pointer().position.x) + (in.Pointer().panHeld ? "h" : "") +
                     (in.GetKeyDown(Key::Space) ? "S" : "") + (in.GetKey(Key::Left) ? "L" : "") +
                     (in.GetKeyDown(Key::Escape) ? "E" : "") + std::to_string(in.ScrollDelta()) +
                     " ";
        }
        if (recording) *recording = recorder.Text();
        return trace;
    };
    std::string recording;
    const std::string live = play(hand, &recording);
    EXPECT_NE(recording.find("keydown space"), std::string::npos) << recording;
    EXPECT_NE(recording.find("pointer 400 350 up"), std::string::npos) << recording;
    auto parsedReplay = InputScript::Parse(recording, "rec.txt");
    ASSERT_TRUE(parsedReplay) << parsedReplay.ErrorText();
    const InputScript& replay = parsedReplay.Value();
    EXPECT_EQ(play(replay, nullptr), live);
}

}  // namespace zarvel
