/*
 * Tests how the five game settings are loaded, stored, applied and changed, from the bare store up
 * to the whole program. The lower tests write values to a PrefsStore or to Prefs and read them
 * back through GameSettings, counting the warnings logged on the way. The panel tests build a
 * Menu, which loads a scene and drives it by button clicks and key presses, with a world step
 * after each so that the effect can be read. One test runs the program twice on a shared data
 * directory and inspects its prefs.json.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/RandomMapSave.h"
#include "Game/Save/SaveSystem.h"
#include "Game/Settings/GameSettings.h"
#include "Game/Settings/SettingsPanel.h"
#include "Game/Shop/GoldManager.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Screen.h"
#include "Platform/Core/Time.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopupRegistry.h"
#include "Platform/UI/Text.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
using Kind = FactionPalette::Kind;

// Each value differs from its default (40 against 100, "en" against "zh-CN", "safe" against
// "standard", 3 against 1, on against off), so a test can tell a kept value from a fallback.
void StoreGood(PrefsStore& store) {
    store.SetInt(GameSettings::VOLUME_KEY, 40);
    store.SetString(GameSettings::LANGUAGE_KEY, "en");
    store.SetString(GameSettings::PALETTE_KEY, "safe");
    store.SetInt(GameSettings::GAME_SPEED_KEY, 3);
    store.SetInt(GameSettings::FULLSCREEN_KEY, 1);
}

size_t Warnings(const CaptureSink& log) {
    size_t n = 0;
    for (const auto& line : log.lines)
        n += line.type == LogType::Warning;
    return n;
}
}  // namespace

TEST(GameSettings, AFirstRunIsQuietAndGoodValuesReadBack) {
    TestWorld world;
    PrefsStore store;
    const GameSettings fresh = GameSettings::Load(store);
    EXPECT_EQ(fresh.volume, 100);
    EXPECT_EQ(fresh.language, "zh-CN");
    EXPECT_EQ(fresh.palette, Kind::Standard);
    EXPECT_EQ(fresh.gameSpeed, 1);
    EXPECT_FALSE(fresh.fullscreen);
    StoreGood(store);
    const GameSettings s = GameSettings::Load(store);
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.language, "en");
    EXPECT_EQ(s.palette, Kind::Safe);
    EXPECT_EQ(s.gameSpeed, 3);
    EXPECT_TRUE(s.fullscreen);
    store.SetFloat(GameSettings::VOLUME_KEY, 60.0f);  // a whole float is a number too
    EXPECT_EQ(GameSettings::Load(store).volume, 60);
    // The count covers the three loads above, the one from an empty store included: having no
    // settings at all is a first run, while one key missing among the others warns.
    EXPECT_EQ(Warnings(world.log()), 0u) << ::testing::PrintToString(world.log().Texts());
}

// One hostile value at a time: it falls back to its default with one warning naming the file and
// the key, and the other three settings are kept.
TEST(GameSettings, AHostileValueFallsBackAloneWithOneWarning) {
    using Value = PrefsStore::Value;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* key;
        std::optional<Value> value;  // none: the key is missing
    };
    // Volume 101 and -1, speed 0 and 4 and full screen 2 lie one past the accepted range. 50.5
    // shows that a fraction is refused, where the whole float 60 above was taken, and "EN" and
    // "Safe" that names must match in case. The rest are wrong types, non-finite numbers, unknown
    // or oversized strings, and missing keys.
    const Case cases[] = {
        {GameSettings::VOLUME_KEY, Value(std::string("50"))},
        {GameSettings::VOLUME_KEY, Value(101)},
        {GameSettings::VOLUME_KEY, Value(-1)},
        {GameSettings::VOLUME_KEY, Value(nan)},
        {GameSettings::VOLUME_KEY, Value(50.5f)},
        {GameSettings::VOLUME_KEY, std::nullopt},
        {GameSettings::LANGUAGE_KEY, Value(1)},
        {GameSettings::LANGUAGE_KEY, Value(std::string("EN"))},
        {GameSettings::LANGUAGE_KEY, Value(std::string("../../etc/passwd"))},
        {GameSettings::LANGUAGE_KEY, Value(std::string("en\nzh-CN"))},
        {GameSettings::LANGUAGE_KEY, Value(std::string(100000, 'x'))},
        {GameSettings::LANGUAGE_KEY, std::nullopt},
        {GameSettings::PALETTE_KEY, Value(1)},
        {GameSettings::PALETTE_KEY, Value(std::string("Safe"))},
        {GameSettings::PALETTE_KEY, std::nullopt},
        {GameSettings::GAME_SPEED_KEY, Value(0)},
        {GameSettings::GAME_SPEED_KEY, Value(4)},
        {GameSettings::GAME_SPEED_KEY, Value(nan)},
        {GameSettings::GAME_SPEED_KEY, Value(std::string("2"))},
        {GameSettings::GAME_SPEED_KEY, std::nullopt},
        {GameSettings::FULLSCREEN_KEY, Value(2)},
        {GameSettings::FULLSCREEN_KEY, Value(std::numeric_limits<float>::infinity())},
        {GameSettings::FULLSCREEN_KEY, Value(std::string("yes"))},
        {GameSettings::FULLSCREEN_KEY, std::nullopt},
    };
    for (const Case& c : cases) {
        TestWorld world;
        TempDir dir;
        {
            PrefsStore writer(dir / "prefs.json");
            StoreGood(writer);
            // Deleting first lets a case without a value leave its key missing while the other
            // four stay good. Otherwise get_if returns null for the types not held, so the setter
            // of the matching type runs.
            writer.DeleteKey(c.key);
            if (c.value) {
                if (const int* i = std::get_if<int>(&*c.value)) writer.SetInt(c.key, *i);
                if (const float* f = std::get_if<float>(&*c.value)) writer.SetFloat(c.key, *f);
                if (const auto* s = std::get_if<std::string>(&*c.value))
                    writer.SetString(c.key, *s);
            }
            // The value goes through the file and is read back by a second store, so it is judged
            // in the form it has after a save and a load.
            ASSERT_TRUE(writer.Save());
        }
        PrefsStore store(dir / "prefs.json");
        const std::string label =
            std::string(c.key) + " = " + (c.value ? ::testing::PrintToString(*c.value) : "missing");
        const GameSettings s = GameSettings::Load(store);
        // Copied into a std::string so that == compares characters; two const char pointers would
        // compare addresses.
        const std::string key = c.key;
        EXPECT_EQ(s.volume, key == GameSettings::VOLUME_KEY ? 100 : 40) << label;
        EXPECT_EQ(s.language, key == GameSettings::LANGUAGE_KEY ? "zh-CN" : "en") << label;
        EXPECT_EQ(s.palette, key == GameSettings::PALETTE_KEY ? Kind::Standard : Kind::Safe)
            << label;
        EXPECT_EQ(s.gameSpeed, key == GameSettings::GAME_SPEED_KEY ? 1 : 3) << label;
        // The stored good value is on and the default is off, so full screen is true except in its
        // own cases.
        EXPECT_EQ(s.fullscreen, key != GameSettings::FULLSCREEN_KEY) << label;
        // An ASSERT, because lines.back() below needs a line to exist. That call takes the last
        // line logged, so the warning also has to come last.
        ASSERT_EQ(Warnings(world.log()), 1u) << label;
        const std::string warning = world.log().lines.back().text;
        EXPECT_LT(warning.size(), 1000u) << "a hostile value is echoed cut";
        EXPECT_NE(warning.find(key), std::string::npos) << warning;
        EXPECT_NE(warning.find(dir / "prefs.json"), std::string::npos) << warning;
    }
}

// Stored by the setters, read at the next start; the command line's speed and palette win for
// their run and leave the stored ones alone.
TEST(GameSettings, StoredSettingsComeBackAtStartAndTheCommandLineWins) {
    TempDir dir;
    const std::string path = dir / "prefs.json";
    {
        // Each block stands for one start of the program: a new world, then the same file opened
        // again.
        TestWorld world;
        Prefs::Open(path);
        GameSettings::SetVolume(30);
        GameSettings::SetPalette(Kind::Safe);
        GameSettings::SetGameSpeed(2);
        GameSettings::SetFullscreen(true);
        EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.3f) << "applied at once";
        EXPECT_EQ(Time::gameSpeed(), 2);
    }
    {
        TestWorld world;
        Prefs::Open(path);
        // The two flags say whether the command line has already chosen speed and palette. With
        // both false the stored values are applied.
        GameSettings::ApplyAtStart(false, false);
        const GameSettings live = GameSettings::Live();
        EXPECT_EQ(live.volume, 30);
        EXPECT_EQ(live.palette, Kind::Safe);
        EXPECT_EQ(live.gameSpeed, 2);
        EXPECT_TRUE(live.fullscreen);
    }
    {
        TestWorld world;
        Prefs::Open(path);
        // These are set before ApplyAtStart, which with true flags leaves them standing although
        // the file holds 2 and "safe". Volume has no such flag and still comes from the file as
        // 30.
        Time::SetGameSpeed(3);  // as --speed 3 and --palette standard set them
        FactionPalette::Set(world.engine(), Kind::Standard);
        GameSettings::ApplyAtStart(true, true);
        EXPECT_EQ(Time::gameSpeed(), 3);
        EXPECT_FALSE(FactionPalette::IsSafe());
        EXPECT_EQ(GameSettings::Live().volume, 30);
        EXPECT_EQ(Prefs::GetInt(GameSettings::GAME_SPEED_KEY), 2)
            << "the command line is not stored";
    }
}

namespace {
struct Menu {
    LevelWorld g;
    SettingsPanel* panel = nullptr;
    // Consent and level are stored before the scene loads, so its first frame already finds them;
    // a currentLevel below zero leaves that key unset. The load is checked with EXPECT because
    // gtest's ASSERT macros cannot be used in a constructor. The panel pointer is null if the
    // scene has none, which the tests check before using it.
    explicit Menu(const std::string& scene = "MainMenu", int currentLevel = -1) {
        Prefs::SetInt("PrivacyAccepted", 1);
        if (currentLevel >= 0) Prefs::SetInt("CurrentLevel", currentLevel);
        GameSettings::LoadCatalogs(ZARVEL_ASSETS_DIR);
        EXPECT_TRUE(g.Load(scene));
        g.world.Step();
        panel = g.world.engine().FindObjectOfType<SettingsPanel>();
    }
    // Calls the button directly instead of sending a pointer event, so it checks itself that the
    // object is active. A failed ASSERT here leaves just this method, and the calling test goes
    // on.
    void Click(const char* name) {
        GameObject* go = g.Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name;
        go->GetComponent<Button>()->Click();
        g.world.Step();
    }
    // Down and up get a frame each, so the key is released again before the next press. Two
    // presses of Tab in a row therefore count as two, and the focus moves twice.
    void Press(Key key) {
        g.world.engine().Input().QueueKeyDown(key);
        g.world.Step();
        g.world.engine().Input().QueueKeyUp(key);
        g.world.Step();
    }
};
}  // namespace

// Tab and the arrows move the focus between the rows, Enter changes the focused one, Escape
// closes; the map's keys wait meanwhile.
TEST(SettingsPanel, TheKeyboardMovesChangesAndCloses) {
    Menu m;
    ASSERT_NE(m.panel, nullptr);
    EXPECT_FALSE(m.panel->IsShowing());
    m.Click("SettingsButton");
    ASSERT_TRUE(m.panel->IsShowing());
    PopupRegistry& popups = PopupRegistry::Current();
    ASSERT_NE(popups.Topmost(), nullptr);
    EXPECT_EQ(popups.Topmost()->name, SettingsPanel::POPUP_NAME);
    EXPECT_TRUE(popups.KeysTaken());
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::VolumeRow);

    m.Press(Key::Up);  // wraps to the last row
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::CloseRow);
    // Tab wraps from the close row to volume, then Down goes to language, Right to palette and Tab
    // to speed: Down, Right and Tab all mean one row forward.
    m.Press(Key::Tab);
    m.Press(Key::Down);
    m.Press(Key::Right);
    m.Press(Key::Tab);
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::SpeedRow);
    m.Press(Key::Enter);
    EXPECT_EQ(Time::gameSpeed(), 2);
    EXPECT_EQ(Prefs::GetInt(GameSettings::GAME_SPEED_KEY), 2);
    m.Press(Key::Left);
    m.Press(Key::Enter);
    EXPECT_TRUE(FactionPalette::IsSafe());
    m.Press(Key::Tab);
    m.Press(Key::Tab);
    m.Press(Key::Enter);
    EXPECT_TRUE(Screen::State().fullScreen);
    EXPECT_EQ(Prefs::GetInt(GameSettings::FULLSCREEN_KEY), 1);
    // Three rows back from full screen: speed, palette, language.
    m.Press(Key::Up);
    m.Press(Key::Up);
    m.Press(Key::Up);
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::LanguageRow);
    m.Press(Key::Enter);
    EXPECT_EQ(Prefs::GetString(GameSettings::LANGUAGE_KEY), "en");
    EXPECT_EQ(GameSettings::Live().language, "en");
    m.Press(Key::Enter);
    EXPECT_EQ(GameSettings::Live().language, "zh-CN");
    m.Press(Key::Up);
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::VolumeRow);
    m.Press(Key::Enter);  // 100 % wraps to silence
    EXPECT_EQ(GameSettings::Live().volume, 0);
    EXPECT_EQ(m.panel->volumeText->text, "0%");
    // The steps are ten wide: 0 goes to 10, 20 and back to 10, which the audio output receives as
    // 0.1.
    m.Click("SettingsVolumeUp");
    m.Click("SettingsVolumeUp");
    m.Click("SettingsVolumeDown");
    EXPECT_EQ(Prefs::GetInt(GameSettings::VOLUME_KEY), 10);
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 0.1f);

    m.Press(Key::Escape);
    EXPECT_FALSE(m.panel->IsShowing());
    EXPECT_FALSE(popups.KeysTaken());
}

// The reset asks first: nothing is cleared until the answer is yes. Then the levels, the save,
// gold and the shop are gone; the consent and the settings stay.
TEST(SettingsPanel, TheResetAsksFirstThenClears) {
    Menu m;
    ASSERT_NE(m.panel, nullptr);
    GoldManager* gold = GoldManager::Instance.Get();
    ASSERT_NE(gold, nullptr);
    // Spending first moves the gold away from DEFAULT_GOLD, so the equality at the end proves a
    // reset and not an untouched balance.
    ASSERT_TRUE(gold->TrySpendGold(300));
    Prefs::SetInt("CurrentLevel", 3);
    Prefs::SetInt("item_shield_purchases", 2);
    Prefs::SetString("GoldClickData", "1|3");
    Prefs::SetInt(GameSettings::VOLUME_KEY, 40);
    Prefs::Save();
    const std::string save = SaveSystem::GetSavePath(SaveSystem::SAVE_FILE_NAME);
    // The temporary stream closes at the end of the statement, so the file is written before the
    // existence check.
    std::ofstream(save) << "{}";
    ASSERT_TRUE(Files::Exists(save));
    std::ofstream(RandomMapSave::Path()) << "{}";

    m.Click("SettingsButton");
    m.Click("SettingsReset");
    EXPECT_TRUE(m.panel->IsConfirming());
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::VolumeRow);
    m.Press(Key::Escape);  // "no": the question goes, the panel stays
    EXPECT_FALSE(m.panel->IsConfirming());
    EXPECT_TRUE(m.panel->IsShowing());
    // Calls the reset directly, past the buttons, to show that it depends on the question being
    // open. The level and the save must survive it.
    m.panel->ConfirmReset();  // without the question, nothing happens
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 3);
    EXPECT_TRUE(Files::Exists(save));

    m.Click("SettingsReset");
    m.Press(Key::Enter);  // the focus starts on "取消"
    EXPECT_FALSE(m.panel->IsConfirming());
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 3);
    m.Click("SettingsReset");
    m.Click("SettingsConfirmReset");
    m.g.world.Step(5);
    EXPECT_EQ(m.g.SceneName(), "MainMenu");
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    EXPECT_FALSE(Prefs::HasKey("item_shield_purchases"));
    EXPECT_FALSE(Files::Exists(save));
    EXPECT_FALSE(RandomMapSave::Exists());
    EXPECT_EQ(Prefs::GetInt("PrivacyAccepted"), 1);
    EXPECT_EQ(Prefs::GetInt(GameSettings::VOLUME_KEY), 40);
    // The manager is looked up again, since the pointer from the start of the test may not outlive
    // the reset.
    ASSERT_NE(GoldManager::Instance.Get(), nullptr);
    EXPECT_EQ(GoldManager::Instance->GetCurrentGold(), GoldManager::DEFAULT_GOLD);
    // The key may be present again with new content, so the check rules out the old text instead
    // of asking HasKey as above.
    EXPECT_NE(Prefs::GetString("GoldClickData"), "1|3");
}

// From the main menu through the real program: taps by name change the settings, F11 writes the
// full screen, and the next start keeps them; its --speed, --palette and --lang are not stored.
TEST(SettingsMenu, SettingsChosenInTheMenuAreStoredAndTheCommandLineIsNot) {
    TempDir dir;
    const std::string data = dir / "data";
    {
        // The default volume 100 goes down twice by ten to the expected 80. Accept is tapped first
        // because this data directory is new; the second script has no such tap, as consent is
        // kept from the first run.
        std::ofstream(dir / "a.txt") << "0.1 tap Accept\n0.3 tap SettingsButton\n"
                                        "0.5 tap SettingsVolumeDown\n0.7 tap SettingsVolumeDown\n"
                                        "0.9 tap SettingsPaletteSafe\n1.1 tap SettingsSpeed3\n"
                                        "1.3 key f11\n1.5 key escape\nend 2\n";
        std::ofstream(dir / "b.txt") << "0.2 tap SettingsButton\n0.4 tap SettingsVolumeUp\n"
                                        "0.6 tap SettingsPaletteStandard\nend 1\n";
    }
    const RunResult first = RunZarvel("--headless --scene MainMenu --input-script " +
                                      dir / "a.txt" + " --data-dir " + data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto stored = [&] {
        std::ifstream in(data + "/prefs.json");
        return nlohmann::json::parse(in);
    };
    nlohmann::json prefs = stored();
    EXPECT_EQ(prefs[GameSettings::VOLUME_KEY], 80);
    EXPECT_EQ(prefs[GameSettings::PALETTE_KEY], "safe");
    EXPECT_EQ(prefs[GameSettings::GAME_SPEED_KEY], 3);
    EXPECT_EQ(prefs[GameSettings::FULLSCREEN_KEY], 1);

    // Speed 1 and language en differ from the stored 3 and zh-CN, so a leak into the file would
    // show. The palette is already standard from the command line when the tap chooses it, yet the
    // tap must still replace the stored "safe".
    const RunResult second = RunZarvel(
        "--headless --scene MainMenu --speed 1 --palette standard --lang en "
        "--input-script " +
        dir / "b.txt" + " --data-dir " + data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    prefs = stored();
    EXPECT_EQ(prefs[GameSettings::VOLUME_KEY], 90) << "read back, then one step up";
    EXPECT_EQ(prefs[GameSettings::GAME_SPEED_KEY], 3) << "--speed is for its run only";
    EXPECT_EQ(prefs[GameSettings::LANGUAGE_KEY], "zh-CN") << "--lang is for its run only";
    EXPECT_EQ(prefs[GameSettings::PALETTE_KEY], "standard") << "chosen in the panel";
    EXPECT_EQ(prefs[GameSettings::FULLSCREEN_KEY], 1);
    EXPECT_EQ(second.output.find("Settings."), std::string::npos) << "no warning";
}

// In a level the pause overlay opens the panel; while it shows, the arrows move its focus and
// leave the map where it is; Escape closes the panel and leaves the game paused.
TEST(SettingsPanel, OverThePauseTheArrowsAreThePanelsNotTheMaps) {
    Menu m("Zarvel_01");
    ASSERT_NE(m.panel, nullptr);
    auto* camera = m.g.world.engine().FindObjectOfType<MobileCameraController>();
    ASSERT_NE(camera, nullptr);
    m.Click("Pause");
    m.Click("PauseSettingsButton");
    ASSERT_TRUE(m.panel->IsShowing());
    const Vector3 before = camera->TargetPosition();
    // From the volume row Right and Down move two rows on to palette. The camera target was copied
    // beforehand, so the exact comparison catches even a small pan.
    m.Press(Key::Right);
    m.Press(Key::Down);
    EXPECT_EQ(m.panel->Focus(), SettingsPanel::PaletteRow);
    EXPECT_EQ(camera->TargetPosition().x, before.x);
    EXPECT_EQ(camera->TargetPosition().y, before.y);
    m.Press(Key::Escape);
    EXPECT_FALSE(m.panel->IsShowing());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "still paused";
}

// One change stores the others' defaults beside it (never a value the command line chose), so
// the next start finds every key and warns of none.
TEST(GameSettings, OneChangeLeavesNoKeyMissingForTheNextStart) {
    TestWorld world;
    // Live speed is now 3 while nothing is stored. The next setter must write the default 1 for
    // the absent key, not this live value.
    Time::SetGameSpeed(3);  // as --speed 3 would
    GameSettings::SetVolume(70);
    EXPECT_EQ(Prefs::GetInt(GameSettings::GAME_SPEED_KEY), 1);
    EXPECT_EQ(Prefs::GetString(GameSettings::PALETTE_KEY), "standard");
    EXPECT_EQ(Prefs::GetInt(GameSettings::FULLSCREEN_KEY), 0);
    EXPECT_EQ(GameSettings::Load(Prefs::Current()).volume, 70);
    EXPECT_EQ(Warnings(world.log()), 0u) << ::testing::PrintToString(world.log().Texts());
}

namespace {
// The texts of the last drawn frame's interface, as the window would draw them.
std::vector<std::string> DrawnTexts(Engine& engine) {
    // The strings are copied because the draw list belongs to the builder and may change with the
    // next frame. Entries without a text are skipped.
    std::vector<std::string> texts;
    for (const DrawText& t : DrawListBuilder::Of(engine).LastFrame().texts)
        if (t.text) texts.push_back(*t.text);
    return texts;
}
bool Drawn(Engine& engine, const std::string& text) {
    // The list is kept in one variable so that begin and end come from the same vector. The match
    // is on the whole text, so "Settings" is not found inside a longer label.
    const auto texts = DrawnTexts(engine);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
}  // namespace

// A click on English redraws the open panel and the menu behind it in the next frame: texts of
// the scene files and texts the code made (the progress line, a format with its number) alike.
// The labels keep their Chinese, and Chinese comes back the same way.
TEST(SettingsPanel, TheLanguageChangesEveryOpenScreenAtOnce) {
    // The stored level counts from zero, so 1 is shown as level 2.
    Menu m("MainMenu", 1);
    ASSERT_NE(m.panel, nullptr);
    Engine& engine = m.g.world.engine();
    // Installed before the first click, whose world step draws the frame that the checks then
    // read.
    DrawListBuilder::Install(engine);
    m.Click("SettingsButton");
    ASSERT_TRUE(Drawn(engine, "设置"));
    ASSERT_TRUE(Drawn(engine, "当前进度：第 2 关"));
    m.Click("SettingsLanguageEnglish");
    EXPECT_EQ(Prefs::GetString(GameSettings::LANGUAGE_KEY), "en");
    for (const char* shown : {"Settings", "Language", "Colour-blind", "Progress: level 2",
                              "Continue", "中文", "English"})
        EXPECT_TRUE(Drawn(engine, shown)) << shown << "\n"
                                          << ::testing::PrintToString(DrawnTexts(engine));
    EXPECT_FALSE(Drawn(engine, "设置"));
    auto* menu = engine.FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->levelText.Get(), nullptr);
    EXPECT_EQ(menu->levelText->text, "当前进度：第 2 关") << "the source text stays";
    EXPECT_EQ(menu->levelText->Shown(), "Progress: level 2");

    m.Press(Key::Up);  // from the volume row to the close row, then back up to the language
    // The count comes from the row constants, so a row added between them does not break the walk.
    for (int i = 0; i < SettingsPanel::CloseRow - SettingsPanel::LanguageRow; ++i)
        m.Press(Key::Up);
    ASSERT_EQ(m.panel->Focus(), SettingsPanel::LanguageRow);
    m.Press(Key::Enter);
    EXPECT_TRUE(Drawn(engine, "设置"));
    EXPECT_TRUE(Drawn(engine, "当前进度：第 2 关"));
    EXPECT_EQ(Prefs::GetString(GameSettings::LANGUAGE_KEY), "zh-CN");
}

}  // namespace zarvel
