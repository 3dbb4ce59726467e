/*
 * Drives the pause button, the speed button and the privacy popup, each built from its prefab,
 * mostly by taps sent through the touch queue and partly by direct calls. Every test starts from a
 * world with the asset services and an audio output that records instead of playing. The results
 * are read from the time scale, the audio state, the stored preferences and the log, which are
 * reached through static calls or the engine rather than through the tested component. The pause
 * fixture builds its scene in SetUp, while the privacy fixture leaves that to StartApp, so one
 * test can start the app twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/GameComponents.h"
#include "Game/Shangjia/PrivacyManager.h"
#include "Game/UI/PaiseUI/GameSpeedController.h"
#include "Game/UI/PaiseUI/SimplePauseController.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Core/Application.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UISystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// What the sound card would have been asked to do.
struct AudioLog {
    std::vector<std::string> played;
    std::vector<bool> pauses;
};
// Audio takes ownership of this object when it is installed, so the test can't read from it
// directly. The log is shared instead: the test and the output each hold a pointer to it, and it
// lives until both are gone.
class RecordingAudio final : public AudioOutput {
public:
    explicit RecordingAudio(std::shared_ptr<AudioLog> log) : _log(std::move(log)) {}
    void PlayOneShot(const AudioClip& clip, float) override { _log->played.push_back(clip.file); }
    void SetPaused(bool paused) override { _log->pauses.push_back(paused); }
    void SetMasterVolume(float) override {}

private:
    std::shared_ptr<AudioLog> _log;
};

struct LoadedWorld {
    TestWorld w;
    std::shared_ptr<AudioLog> audio = std::make_shared<AudioLog>();
    // The JSON and the prefabs name their components by type, so the types are registered here,
    // before a test builds anything from them.
    LoadedWorld() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(w.engine(), ZARVEL_ASSETS_DIR);
        Audio::Install(std::make_unique<RecordingAudio>(audio));
    }
    // A tap takes two steps, one for the finger going down and one for it lifting, both at the
    // point looked up before the first. An object that has no point on the screen fails here, but
    // ASSERT only leaves this function: the calling test goes on.
    void Tap(const std::string& objectName) {
        auto at = UISystem::Current().ScreenPointOf(objectName);
        ASSERT_TRUE(at.has_value()) << objectName;
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            Touch t;
            t.position = *at;
            t.phase = phase;
            w.QueueTouches({t});
            w.Step();
        }
    }
};

// The tests share one scene that holds nothing but the PauseButton prefab. BuildFromJson answers
// with an error text, empty on success, and a fatal failure in SetUp keeps the test body from
// running.
class Pause : public ::testing::Test {
protected:
    LoadedWorld lw;
    SimplePauseController* pause = nullptr;
    void SetUp() override {
        ASSERT_EQ(lw.w.BuildFromJson(R"({"objects": [{"id": "p", "prefab": "PauseButton"}]})"), "");
        pause = lw.w.engine().FindObjectOfType<SimplePauseController>();
        lw.w.Step();
    }
    // The icon is compared by address, so the tests count on Resources::Load giving the same
    // texture each time for the same path.
    Texture2D* Icon() { return pause->pauseIcon->sprite.Get(); }
};
}  // namespace

// The overlay dims the map and says so for as long as the game is paused, by whichever path;
// its button resumes, and the pause button above it still works.
TEST_F(Pause, TheOverlayShowsWhilePausedAndItsButtonResumes) {
    GameObject* overlay = lw.w.engine().FindGameObject("PauseOverlay");
    EXPECT_EQ(overlay, nullptr);  // inactive while running
    lw.Tap("Pause");
    // The lookup finds only active objects, so it has to be repeated once the overlay shows. The
    // pointer is then kept, because after a resume the lookup would return null again.
    overlay = lw.w.engine().FindGameObject("PauseOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->FindChild("PausedText")->GetComponent<Text>()->text, "已暂停");
    // The overlay catches taps on the map beneath it.
    EXPECT_EQ(UISystem::Current().Raycast({100, 100}), overlay);
    lw.Tap("ResumeButton");
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(overlay->activeSelf());

    pause->SetPaused(true);  // a key, or any other way
    EXPECT_TRUE(overlay->activeSelf());
    lw.Tap("Pause");
    EXPECT_FALSE(overlay->activeSelf());
    pause->SetPaused(true);
    pause->gameObject()->SetActive(false);  // the level is left while paused
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Pause, TheButtonStopsTimeAndSoundAndSwapsItsIcon) {
    Texture2D* running = Resources::Load<Texture2D>("Icons/Pause");
    Texture2D* paused = Resources::Load<Texture2D>("Icons/Resume");
    EXPECT_EQ(Icon(), running);
    lw.Tap("Pause");
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Audio::IsPaused());
    EXPECT_EQ(Icon(), paused);
    // Game time must stand still while the world goes on stepping for a second.
    const double t = Time::time();
    lw.w.AdvanceSeconds(1.0);
    EXPECT_EQ(Time::time(), t);
    lw.Tap("Pause");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_EQ(Icon(), running);
    // Comparing the whole lists checks the order and the number at once: one sound and one call to
    // the output for each press. A second SetPaused(true), or a call made at the start, would fail
    // here.
    EXPECT_EQ(lw.audio->played,
              (std::vector<std::string>{"Sounds/pause.wav", "Sounds/resume.wav"}));
    EXPECT_EQ(lw.audio->pauses, (std::vector<bool>{true, false}));
}

// The icon may change only when stateIcons holds two entries. With one entry there is nothing to
// change to; with three the list is first, Resume, first, so a wrong swap to the second would be
// seen. Each round toggles twice and so ends with the game running.
TEST_F(Pause, IconsOnlyWithExactlyTwoAndAMissingSoundStillPauses) {
    Texture2D* first = pause->stateIcons[0].Get();
    for (size_t n : {1u, 3u}) {
        SCOPED_TRACE(n);
        pause->stateIcons.assign(n, Ref<Texture2D>(pause->stateIcons.empty() ? nullptr : first));
        if (n == 3) pause->stateIcons[1] = Resources::Load<Texture2D>("Icons/Resume");
        pause->pauseIcon->sprite = first;
        pause->TogglePause();
        EXPECT_EQ(Icon(), first);
        pause->TogglePause();
    }
    // Drops the sounds that the toggles in the loop played, so that the list shows only what
    // follows.
    lw.audio->played.clear();
    pause->pauseSound = nullptr;
    pause->TogglePause();
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(lw.audio->played.empty());
    // Only the pause sound was cleared above, so this resume tests the other gap, a missing audio
    // source.
    pause->uiAudio = nullptr;
    pause->TogglePause();
    EXPECT_TRUE(lw.audio->played.empty());
}

// The time scale and the audio pause outlive the level's objects. If the controller didn't undo
// them when it is switched off or destroyed, the next screen would start frozen and silent.
TEST_F(Pause, LeavingTheLevelWhilePausedRestoresTimeAndSound) {
    pause->TogglePause();
    pause->gameObject()->SetActive(false);  // a popup's button hides the level's interface
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_FALSE(pause->IsPaused());

    // Being switched off also cleared the paused state, so this single toggle pauses again instead
    // of resuming.
    pause->gameObject()->SetActive(true);
    pause->TogglePause();
    Object::Destroy(pause->gameObject());  // the level is unloaded
    lw.w.Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
}

// The controller may restore the clock only if it was the one that paused. Setting the scale to 1
// on every exit would start the game again beneath the result popup.
TEST_F(Pause, LeavingWhileRunningLeavesSomeoneElsesTimeScaleAlone) {
    Time::SetTimeScale(0.0f);  // the result popup stopped the game
    Object::Destroy(pause->gameObject());
    lw.w.Step();
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// No step follows the quit call, so the restoring has to happen within it.
TEST_F(Pause, QuittingTheAppRestoresTimeAndSound) {
    pause->TogglePause();
    lw.w.engine().ApplicationQuit();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
}

namespace {
// The temporary folder belongs to the fixture and not to the world, so an answer stored in one
// start of the app is still there for the next.
class Privacy : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<LoadedWorld> lw;
    PrivacyManager* privacy = nullptr;
    int menuClicks = 0;

    // One start of the app: the menu's button under the consent popup.
    void StartApp() {
        // The old world goes first. Assigning the new one directly would construct it while the
        // old one still existed.
        lw.reset();
        lw = std::make_unique<LoadedWorld>();
        // The preferences are opened before the scene is built, so the popup finds the stored
        // answer when it decides whether to show.
        Prefs::Open(dir / "prefs.json");
        ASSERT_EQ(lw->w.BuildFromJson(R"({"objects": [
          {"id": "menu", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
            {"id": "start", "name": "StartButton", "components": [
               {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
               {"type": "Image"}, {"type": "Button"}]}]},
          {"id": "p", "prefab": "PrivacyPopup"}]})"),
                  "");
        privacy = lw->w.engine().FindObjectOfType<PrivacyManager>();
        auto* start = lw->w.engine().FindGameObject("StartButton")->GetComponent<Button>();
        menuClicks = 0;
        start->onClick.AddListener([this] { ++menuClicks; });
        lw->w.Step();
    }
    // The pointer is renewed by each StartApp, so this can be called only after one.
    bool PopupShown() { return privacy->privacyPopup->activeSelf(); }
};
}  // namespace

TEST_F(Privacy, AcceptOnceAndThePopupNeverComesBack) {
    StartApp();
    EXPECT_TRUE(PopupShown());
    lw->Tap("StartButton");  // beneath the popup: nothing
    EXPECT_EQ(menuClicks, 0);
    lw->Tap("Accept");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Prefs::GetInt("PrivacyAccepted"), 1);
    EXPECT_TRUE(lw->w.log().Contains("用户已同意隐私政策，正常进入游戏"));
    lw->Tap("StartButton");
    EXPECT_EQ(menuClicks, 1);
    StartApp();
    EXPECT_FALSE(PopupShown());
}

TEST_F(Privacy, DeclineQuitsWithThePopupShownAndAsksAgainNextTime) {
    StartApp();
    lw->Tap("Reject");
    EXPECT_TRUE(lw->w.engine().QuitRequested());
    EXPECT_TRUE(PopupShown());
    // The default of -1 tells a stored refusal, 0, from no answer at all.
    EXPECT_EQ(Prefs::GetInt("PrivacyAccepted", -1), 0);
    EXPECT_TRUE(lw->w.log().Contains("用户拒绝隐私政策，退出游戏"));
    lw->Tap("Accept");  // on the way out: answered already
    // The quit is only requested and the world still steps, so a late tap could reach the popup.
    // The first answer has to stand.
    EXPECT_EQ(Prefs::GetInt("PrivacyAccepted", -1), 0);
    lw->Tap("StartButton");
    EXPECT_EQ(menuClicks, 0);
    StartApp();
    EXPECT_TRUE(PopupShown());
}

TEST_F(Privacy, ThePolicyOpensOnlyWebAddressesAndNeitherAcceptsNorCloses) {
    StartApp();
    std::vector<std::string> opened;
    // Records the address in place of opening a browser; returning true reports success.
    Application::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    lw->Tap("Policy");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://zarvel.example/privacy"}));
    EXPECT_TRUE(PopupShown());
    // Reading the policy leaves the question open: neither a 1 nor a 0 is stored.
    EXPECT_FALSE(Prefs::HasKey("PrivacyAccepted"));

    // The cases are three other schemes, an empty text, a scheme with nothing after it, a path
    // without a host, a space in the host, and an address without a scheme.
    for (const char* bad :
         {"javascript:alert(1)", "file:///etc/passwd", "ftp://x.example/p", "", "https://",
          "http:///path", "https://a b.example", "zarvel.example/privacy"}) {
        SCOPED_TRACE(bad);
        privacy->privacyPolicyUrl = bad;
        lw->w.log().Clear();
        privacy->OpenPrivacyPolicy();
        // The log is cleared before each call, so each refusal must write one warning and nothing
        // else.
        EXPECT_EQ(lw->w.log().lines.size(), 1u);
        EXPECT_EQ(lw->w.log().lines.at(0).type, LogType::Warning);
    }
    // Still the one address from the tap: none of the refused ones reached the opener.
    EXPECT_EQ(opened.size(), 1u);
    // A host alone is enough, capitals are accepted in the scheme and host, and a query and
    // fragment may follow.
    for (const char* good : {"http://zarvel.example", "HTTPS://Zarvel.Example/p?q=1#x"})
        EXPECT_TRUE(PrivacyManager::IsWebAddress(good)) << good;
}

TEST(PrivacyHeadless, OpeningThePolicyLogsTheAddress) {
    LoadedWorld lw;
    ASSERT_EQ(lw.w.BuildFromJson(R"({"objects": [{"id": "p", "prefab": "PrivacyPopup"}]})"), "");
    lw.w.Step();
    lw.w.engine().FindObjectOfType<PrivacyManager>()->OpenPrivacyPolicy();
    EXPECT_TRUE(lw.w.log().Contains("https://zarvel.example/privacy"));
}

// The speed button next to pause: 1× → 2× → 3× → 1×; pausing stops a fast game, and resuming
// returns to its speed.
TEST(GameSpeedButton, CyclesTheSpeedAndPauseStillStopsTime) {
    LoadedWorld lw;
    ASSERT_EQ(lw.w.BuildFromJson(R"({"objects": [{"id": "p", "prefab": "PauseButton"}]})"), "");
    lw.w.Step();
    auto* speed = lw.w.engine().FindObjectOfType<GameSpeedController>();
    ASSERT_NE(speed, nullptr);
    const Text* label = speed->speedLabel.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "1×");
    // Four taps go once round and one further, so the game is at 2× for the pause checks below.
    for (const char* expected : {"2×", "3×", "1×", "2×"}) {
        lw.Tap("Speed");
        EXPECT_EQ(label->text, expected);
    }
    // The speed shows as engine steps per frame, 2 at 2×. A pause brings this down to 1 and the
    // resume must bring back 2, so the chosen speed is kept apart from the current step count.
    EXPECT_EQ(lw.w.engine().StepsPerFrame(), 2);
    lw.Tap("Pause");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(lw.w.engine().StepsPerFrame(), 1);
    const double stopped = Time::time();
    lw.w.Step(10);
    EXPECT_EQ(Time::time(), stopped);
    lw.Tap("Pause");
    EXPECT_EQ(lw.w.engine().StepsPerFrame(), 2);
    // What the keys call.
    speed->SetSpeed(3);
    lw.w.Step();
    EXPECT_EQ(label->text, "3×");
}

}  // namespace zarvel
