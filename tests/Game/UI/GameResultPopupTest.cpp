/*
 * Ends games in a small generated level and checks what the result popup does to time, touches,
 * buttons and scene loading. Level() assembles the scene text, and Popup loads it into a world
 * with two levels and a main menu, then steps once. From there a test calls End(), lets real time
 * pass for the fade, clicks a button and waits for the load to settle. The popup stops game time
 * and its buttons start it again, so the time scale is checked at both ends.
 */
#include "Game/UI/Game/GameResultPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "Game/Save/LevelManager.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UISystem.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

namespace {
// This piece brings its own leading comma and SYSTEMS its own trailing one, so the object list
// stays valid JSON when Level() is given a different choice of pieces.
const std::string POPUP = R"(, {"id": "resultPopup", "prefab": "ResultPopup"})";
const std::string SYSTEMS = R"({"id": "systems", "children": [
      {"id": "saveSystem", "components": [{"type": "SaveSystem"}]},
      {"id": "levelManager", "components": [{"type": "LevelManager",
         "fields": {"levelScenes": ["Zarvel_P", "Zarvel_Q"]}}]}]},)";

// A level with the shipped popup prefab and a full-screen HUD button under it.
std::string Level(const std::string& popup = POPUP, const std::string& systems = SYSTEMS) {
    // Anchors from 0 to 1 with no extra size stretch the pause button over the whole canvas, so a
    // raycast at any screen point meets it unless something lies above.
    return R"({"objects": [)" + systems + R"(
  {"id": "factionManager", "components": [{"type": "FactionManager",
     "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "home", "name": "Home", "prefab": "HexTile", "position": [0, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/Player"}}]},
  {"id": "hud", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
     {"id": "pause", "name": "PauseButton", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                             "sizeDelta": [0, 0]}},
        {"type": "Image"}, {"type": "Button"}]}]})" +
           popup + "]}";
}

struct Popup : LevelWorld {
    explicit Popup(const std::string& level = Level(), const std::string& start = "Zarvel_P",
                   int storedLevel = 0) {
        AddScene("Zarvel_P", level);
        AddScene("Zarvel_Q", Level());
        AddScene("MainMenu", R"({"objects": []})");
        // Set before the load so that the level manager starts from it, and written even for 0 so
        // that a value stored earlier cannot decide the starting level.
        Prefs::SetInt("CurrentLevel", storedLevel);
        // ASSERT macros return from the function and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_TRUE(Load(start));
        world.Step();
    }
    GameResultPopup* Component() { return world.engine().FindObjectOfType<GameResultPopup>(); }
    CanvasGroup* Panel(const char* name) {
        for (CanvasGroup* g : world.engine().FindObjectsOfType<CanvasGroup>(true))
            if (g->gameObject()->GetName() == name) return g;
        return nullptr;
    }
    Button* ButtonNamed(const char* name) {
        for (Button* b : world.engine().FindObjectsOfType<Button>(true))
            if (b->gameObject()->GetName() == name) return b;
        return nullptr;
    }
    void End(bool victory) { Component()->OnGameEnd(victory); }
    void SettleLoads() {
        // The cap turns a load that hangs into a failed scene check rather than an endless test.
        // Instance is tested on every round, so the loop also ends if the manager goes away.
        for (int i = 0; i < 120 && LevelManager::Instance && LevelManager::Instance->IsLoading();
             ++i)
            world.Step();
    }
};
}  // namespace

TEST(GameResultPopup, FadesInOnRealTimeWhileTheGameStands) {
    Popup p;
    CanvasGroup* victory = p.Panel("VictoryPanel");
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->alpha, 0.0f);
    EXPECT_FALSE(victory->blocksRaycasts);
    GameObject* pause = p.ButtonNamed("PauseButton")->gameObject();
    EXPECT_EQ(UISystem::Current().Raycast({640, 700}), pause);

    p.End(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The layer behind the panel catches touches at once: nothing behind it can be used.
    EXPECT_NE(UISystem::Current().Raycast({640, 700}), pause);
    EXPECT_NE(UISystem::Current().Raycast({640, 700}), nullptr);
    // Taken after the game has ended. The fade must finish without moving this clock at all.
    const double gameTime = Time::time();
    int frames = 0;
    while (victory->alpha < 1.0f && frames < 100) {
        // The panel takes no touches until it is fully opaque, so a half-faded button cannot be
        // pressed.
        EXPECT_FALSE(victory->blocksRaycasts);
        p.world.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_TRUE(victory->blocksRaycasts);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(p.Panel("DefeatPanel")->alpha, 0.0f);
}

TEST(GameResultPopup, FadeEdges) {
    {
        Popup p;
        p.Component()->fadeDuration = 0.0f;
        p.End(false);
        // No step has run since End(), so a zero duration has to finish within that call.
        EXPECT_EQ(p.Panel("DefeatPanel")->alpha, 1.0f);  // on the routine's first step
        EXPECT_TRUE(p.Panel("DefeatPanel")->blocksRaycasts);
    }
    {
        Popup p;
        CanvasGroup* defeat = p.Panel("DefeatPanel");
        // A fade that began by setting alpha to 0 would fail the next check.
        defeat->alpha = 0.6f;
        p.End(false);
        EXPECT_FLOAT_EQ(defeat->alpha, 0.6f);  // it fades from where it was
        p.world.Step();
        EXPECT_GT(defeat->alpha, 0.6f);
    }
}

TEST(GameResultPopup, AButtonRestoresTimeFirstAndWorksOnce) {
    Popup p;
    p.End(true);
    // Well past the fade of about 30 frames, so the panel's buttons accept clicks.
    p.world.AdvanceSeconds(1.0);
    Button* next = p.ButtonNamed("NextButton");
    Button* menu = p.ButtonNamed("MenuButton");
    next->Click();
    // Time runs again within the click itself, while the load is still under way.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(LevelManager::Instance->IsLoading());
    EXPECT_FALSE(next->IsInteractable());
    EXPECT_FALSE(menu->IsInteractable());
    // Neither click may count. Had the menu button still worked, the final scene could be MainMenu
    // instead of Zarvel_Q.
    next->Click();
    menu->Click();
    p.SettleLoads();
    EXPECT_EQ(p.SceneName(), "Zarvel_Q");
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), 1);
}

TEST(GameResultPopup, TheDefeatPanelsMenuButtonIsWiredByAction) {
    Popup p;
    p.End(false);
    p.world.AdvanceSeconds(1.0);
    p.ButtonNamed("DefeatMenuButton")->Click();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // One press switches off the panel's other button too, as on the victory side.
    EXPECT_FALSE(p.ButtonNamed("RestartButton")->IsInteractable());
    p.SettleLoads();
    EXPECT_EQ(p.SceneName(), "MainMenu");
}

TEST(GameResultPopup, TheLastLevelSaysEveryLevelIsDone) {
    // Two level scenes are configured, so index 1 is the last and a victory there has no next
    // level to offer.
    Popup p(Level(), "Zarvel_Q", 1);
    ASSERT_EQ(LevelManager::Instance->CurrentLevelIndex(), 1);
    p.End(true);
    EXPECT_EQ(p.world.engine().FindGameObject("VictoryPanel") != nullptr, true);
    bool found = false;
    for (Text* t : p.world.engine().FindObjectsOfType<Text>(true))
        found |= t->text == GameResultPopup::ALL_LEVELS_DONE_TEXT;
    EXPECT_TRUE(found);
}

TEST(GameResultPopup, WithoutPopupOrLevelManagerTheGameGoesOn) {
    {
        Popup p(Level(POPUP, ""));
        p.End(false);
        // Time is restored by the popup's buttons. Where no popup can be shown, stopping time
        // would leave nothing to start it again.
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(p.world.log().Count("there is no LevelManager"), 1u);
    }
    {
        Popup p;
        p.Component()->victoryPopup = nullptr;
        p.End(true);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(p.world.log().Count("there is no victory popup"), 1u);
    }
}

}  // namespace zarvel
