#include <gtest/gtest.h>

#include "Game/UI/Keys/KeyboardShortcuts.h"
#include "Game/UI/PaiseUI/SimplePauseController.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Screen.h"
#include "Platform/Core/Time.h"
#include "Platform/UI/PopupRegistry.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// A level's keys: the pause button's controller, the keys overlay, and two popups a test opens
// and closes by hand: a shop (a key may close it) and a result popup (modal).
struct Keyboard {
    TestWorld world;
    SimplePauseController* pause = nullptr;
    KeyboardShortcuts* keys = nullptr;
    GameObject* overlay = nullptr;
    bool shopOpen = false;
    bool resultShowing = false;

    Keyboard() {
        pause = world.Create("PauseButton")->AddComponent<SimplePauseController>();
        overlay = world.Create("KeysOverlay");
        keys = world.Create("Keys")->AddComponent<KeyboardShortcuts>();
        keys->keysOverlay = overlay;
        PopupRegistry& popups = PopupRegistry::Of(world.engine());
        popups.Join(
            {"Shop", 40, false, false, [this] { return shopOpen; }, [this] { shopOpen = false; }});
        popups.Join({"ResultPopup", 50, true, false, [this] { return resultShowing; }, {}});
        world.Step();
    }
    void Press(std::initializer_list<Key> keysDown) {
        for (Key k : keysDown)
            world.engine().Input().QueueKeyDown(k);
        world.Step();
        for (Key k : keysDown)
            world.engine().Input().QueueKeyUp(k);
        world.Step();
    }
    bool Paused() const { return pause->IsPaused(); }
};
}  // namespace

TEST(KeyboardShortcuts, EscapeAndSpacePauseAndResumeWithNoPopup) {
    Keyboard k;
    EXPECT_FALSE(k.overlay->activeSelf());  // the overlay starts hidden
    k.Press({Key::Escape});
    EXPECT_TRUE(k.Paused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    k.Press({Key::Space});
    EXPECT_FALSE(k.Paused());
    k.Press({Key::Space});
    EXPECT_TRUE(k.Paused());
    k.Press({Key::Escape});
    EXPECT_FALSE(k.Paused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Escape closes the topmost popup first; the overlay (F1) is one of them.
TEST(KeyboardShortcuts, EscapeClosesTheTopmostPopupBeforeItPauses) {
    Keyboard k;
    k.shopOpen = true;
    k.Press({Key::F1});
    EXPECT_TRUE(k.overlay->activeSelf());
    k.Press({Key::Space});  // a popup shows: no pause
    EXPECT_FALSE(k.Paused());
    k.Press({Key::Escape});  // the overlay is above the shop
    EXPECT_FALSE(k.overlay->activeSelf());
    EXPECT_TRUE(k.shopOpen);
    k.Press({Key::Escape});
    EXPECT_FALSE(k.shopOpen);
    EXPECT_FALSE(k.Paused());
    k.Press({Key::F1});
    k.Press({Key::F1});  // F1 again hides it
    EXPECT_FALSE(k.overlay->activeSelf());
    k.Press({Key::Escape});
    EXPECT_TRUE(k.Paused());
}

// Under the result popup (or the consent popup) no key pauses or resumes: resuming would start
// the clock the popup stopped. Nor does any key close it.
TEST(KeyboardShortcuts, NoKeyPausesOrResumesUnderAModalPopup) {
    Keyboard k;
    k.resultShowing = true;
    Time::SetTimeScale(0.0f);  // as the result popup leaves it
    for (Key key : {Key::Escape, Key::Space, Key::Enter}) {
        k.Press({key});
        EXPECT_FALSE(k.Paused()) << Keys::Name(key);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << Keys::Name(key);
        EXPECT_TRUE(k.resultShowing);
    }
}

TEST(KeyboardShortcuts, F11AndAltEnterToggleFullScreen) {
    Keyboard k;
    EXPECT_FALSE(Screen::State().fullScreen);
    k.Press({Key::F11});
    EXPECT_TRUE(Screen::State().fullScreen);
    k.Press({Key::Alt, Key::Enter});
    EXPECT_FALSE(Screen::State().fullScreen);
    k.Press({Key::Enter});  // Enter alone does nothing
    EXPECT_FALSE(Screen::State().fullScreen);
}

TEST(PopupRegistry, TopmostByOrderThenByJoiningAndLeaving) {
    TestWorld world;
    PopupRegistry& popups = PopupRegistry::Of(world.engine());
    bool a = true, b = true;
    const int idA = popups.Join({"A", 10, false, false, [&] { return a; }, [&] { a = false; }});
    popups.Join({"B", 10, false, false, [&] { return b; }, [&] { b = false; }});
    ASSERT_NE(popups.Topmost(), nullptr);
    EXPECT_EQ(popups.Topmost()->name, "B");  // equal order: the later one
    EXPECT_TRUE(popups.CloseTopmost());
    EXPECT_EQ(popups.Topmost()->name, "A");
    popups.Leave(idA);
    EXPECT_FALSE(popups.AnyShowing());
    EXPECT_FALSE(popups.CloseTopmost());
    EXPECT_TRUE(popups.PassesPauseKeys());
    // A pause overlay lets the pause keys through; Escape closes it (its close resumes).
    bool paused = true;
    popups.Join({"PauseOverlay", 30, false, true, [&] { return paused; }, [&] { paused = false; }});
    EXPECT_TRUE(popups.PassesPauseKeys());
    EXPECT_TRUE(popups.CloseTopmost());
    EXPECT_FALSE(paused);
}

}  // namespace zarvel
