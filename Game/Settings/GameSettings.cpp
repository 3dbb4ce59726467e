/*
 * Keeps the player's choices in the preferences and pushes them into the audio, palette, language,
 * clock and screen. Load turns stored values into a checked record, ApplyAtStart hands that record
 * to the running game, and Live reads the state back from those same systems, so no second copy is
 * held here. A setter changes the running system first, then stores its key, fills in the keys
 * never stored and saves. ResetProgress works on the same store but spares the keys that
 * KeptByReset names.
 */
#include "Game/Settings/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "Game/Core/HexTile.h"
#include "Game/Save/LevelManager.h"
#include "Game/Save/RandomMapSave.h"
#include "Game/Save/SaveSystem.h"
#include "Game/Shangjia/PrivacyManager.h"
#include "Platform/Audio/AudioOutput.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Screen.h"
#include "Platform/Core/Time.h"
#include "Platform/Language/Localization.h"
#include "Platform/Language/PoFile.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// Load scans these to tell a first run from a store with a gap, so the key of a new setting
// belongs here as well.
const char* const KEYS[] = {GameSettings::VOLUME_KEY, GameSettings::LANGUAGE_KEY,
                            GameSettings::PALETTE_KEY, GameSettings::GAME_SPEED_KEY,
                            GameSettings::FULLSCREEN_KEY};

std::string FileOf(const PrefsStore& store) {
    return store.Path().empty() ? std::string("preferences in memory") : "\"" + store.Path() + "\"";
}

void Warn(const PrefsStore& store, const char* key, const std::string& why,
          const std::string& fallback) {
    Log::Warning("preferences " + FileOf(store) + ": " + key + " " + why + "; using " + fallback);
}

// The last line relies on a value being an int, a float or a string; with any other type held,
// std::get would throw.
std::string Describe(const PrefsStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return "the number " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v))
        return std::isnan(*f) ? std::string("NaN") : "the number " + std::to_string(*f);
    return "the text \"" + EchoValue(std::get<std::string>(v)) + "\"";
}

// A whole number in [lo, hi]; a float is taken when it is finite and whole.
bool WholeIn(const PrefsStore::Value& v, int lo, int hi, int& out) {
    if (const int* i = std::get_if<int>(&v)) {
        if (*i < lo || *i > hi) return false;
        out = *i;
        return true;
    }
    if (const float* f = std::get_if<float>(&v)) {
        // All tests come before the cast, as converting a float outside the range of int is
        // undefined. For 0 to 100, 50.0 gives 50, while 50.5, NaN and 101.0 are refused and leave
        // out untouched.
        if (!std::isfinite(*f) || *f != std::floor(*f) || *f < lo || *f > hi) return false;
        out = static_cast<int>(*f);
        return true;
    }
    return false;
}

// The first change writes the defaults of the settings never stored, so that a key missing at a
// later start was removed by hand (and is worth a warning). Never the live values: those may
// come from the command line, which is not stored.
void StoreMissingDefaults() {
    // A setter writes its own key before calling this, so the HasKey tests leave the fresh choice
    // alone.
    const GameSettings defaults;
    if (!Prefs::HasKey(GameSettings::VOLUME_KEY))
        Prefs::SetInt(GameSettings::VOLUME_KEY, defaults.volume);
    if (!Prefs::HasKey(GameSettings::LANGUAGE_KEY))
        Prefs::SetString(GameSettings::LANGUAGE_KEY, defaults.language);
    if (!Prefs::HasKey(GameSettings::PALETTE_KEY))
        Prefs::SetString(GameSettings::PALETTE_KEY, "standard");
    if (!Prefs::HasKey(GameSettings::GAME_SPEED_KEY))
        Prefs::SetInt(GameSettings::GAME_SPEED_KEY, defaults.gameSpeed);
    if (!Prefs::HasKey(GameSettings::FULLSCREEN_KEY))
        Prefs::SetInt(GameSettings::FULLSCREEN_KEY, defaults.fullscreen ? 1 : 0);
}

// Without its catalogue (a broken file, said at start) a language shows the source texts, and
// the choice is stored all the same.
void ShowLanguage(const std::string& code) {
    if (!Localization::SetLanguage(code)) Localization::SetLanguage(Localization::SOURCE_LANGUAGE);
}

// Rounds to the nearest percent, so that float error from dividing by 100 and multiplying back
// cannot cost a percent, as a truncating cast could: 0.296 gives 30.
int Percent(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
}
}  // namespace

GameSettings GameSettings::Load(const PrefsStore& store) {
    GameSettings s;
    bool anyStored = false;
    for (const char* key : KEYS)
        anyStored = anyStored || store.Find(key) != nullptr;
    if (!anyStored) return s;

    // accept both tests a value and, when it passes, writes the field in s. A refusal leaves the
    // default in place, which is what the fallback text names: a stored volume of 150 fails
    // WholeIn, so s.volume stays 100 and the warning quotes 150.
    const auto read = [&](const char* key, const std::string& fallback, auto&& accept) {
        const PrefsStore::Value* v = store.Find(key);
        if (!v) {
            Warn(store, key, "is missing", fallback);
            return;
        }
        if (!accept(*v))
            Warn(store, key, "holds " + Describe(*v) + ", which does not fit", fallback);
    };
    read(VOLUME_KEY, std::to_string(DEFAULT_VOLUME),
         [&](const PrefsStore::Value& v) { return WholeIn(v, 0, 100, s.volume); });
    read(LANGUAGE_KEY, std::string("\"") + LANGUAGES[0] + "\"", [&](const PrefsStore::Value& v) {
        const std::string* code = std::get_if<std::string>(&v);
        // The pointer is null when a number is stored, so it is tested before the code is looked
        // up.
        if (!code || LanguageIndex(*code) < 0) return false;
        s.language = *code;
        return true;
    });
    read(PALETTE_KEY, "standard", [&](const PrefsStore::Value& v) {
        const std::string* name = std::get_if<std::string>(&v);
        // A value that is not text becomes nullopt without reaching FromName, and is refused like
        // an unknown name.
        const auto kind = name ? FactionPalette::FromName(*name) : std::nullopt;
        if (kind) s.palette = *kind;
        return kind.has_value();
    });
    read(GAME_SPEED_KEY, "1", [&](const PrefsStore::Value& v) {
        return WholeIn(v, Time::MIN_GAME_SPEED, Time::MAX_GAME_SPEED, s.gameSpeed);
    });
    read(FULLSCREEN_KEY, "0 (windowed)", [&](const PrefsStore::Value& v) {
        // Read into an int first, as the field is a bool and WholeIn fills an int.
        int on = 0;
        if (!WholeIn(v, 0, 1, on)) return false;
        s.fullscreen = on == 1;
        return true;
    });
    return s;
}

void GameSettings::ApplyAtStart(bool speedFromCommandLine, bool paletteFromCommandLine,
                                const std::string& languageForRun) {
    const GameSettings s = Load(Prefs::Current());
    ShowLanguage(languageForRun.empty() ? s.language : languageForRun);
    // The preference counts in percent and the audio output in fractions: a stored 70 is applied
    // as 0.7.
    Audio::SetMasterVolume(static_cast<float>(s.volume) / 100.0f);
    if (!paletteFromCommandLine) FactionPalette::Set(Engine::Current(), s.palette);
    if (!speedFromCommandLine) Time::SetGameSpeed(s.gameSpeed);
    Screen::State().fullScreen = s.fullscreen;
}

// Asks the running systems rather than the preferences, so choices made on the command line show
// up here too.
GameSettings GameSettings::Live() {
    GameSettings s;
    s.volume = Percent(Audio::MasterVolume());
    s.palette =
        FactionPalette::IsSafe() ? FactionPalette::Kind::Safe : FactionPalette::Kind::Standard;
    s.gameSpeed = Time::gameSpeed();
    s.language = Localization::Language();
    s.fullscreen = Screen::State().fullScreen;
    return s;
}

void GameSettings::SetVolume(int percent) {
    // Clamped before both uses, so a volume Load would refuse is not stored: -10 becomes 0 and 110
    // becomes 100. The panel's volume steps rely on this at both ends.
    percent = std::clamp(percent, 0, 100);
    Audio::SetMasterVolume(static_cast<float>(percent) / 100.0f);
    Prefs::SetInt(VOLUME_KEY, percent);
    StoreMissingDefaults();
    Prefs::Save();
}

void GameSettings::SetPalette(FactionPalette::Kind kind) {
    // Switched before the loop, so that the tiles refresh against the new palette.
    FactionPalette::Set(Engine::Current(), kind);
    // Tiles keep their colour until it changes; the marks and the dashboard follow by themselves.
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        tile->RefreshPalette();
    // These are the names Load hands to FromName at the next start.
    Prefs::SetString(PALETTE_KEY, kind == FactionPalette::Kind::Safe ? "safe" : "standard");
    StoreMissingDefaults();
    Prefs::Save();
}

void GameSettings::SetLanguage(const std::string& code) {
    if (LanguageIndex(code) < 0) return;
    ShowLanguage(code);
    Prefs::SetString(LANGUAGE_KEY, code);
    StoreMissingDefaults();
    Prefs::Save();
}

int GameSettings::LanguageIndex(const std::string& code) {
    // LANGUAGE_COUNT is written by hand beside LANGUAGES, so both must change together; a larger
    // count would read past the array.
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        if (code == LANGUAGES[i]) return i;
    return -1;
}

void GameSettings::LoadCatalogs(const std::string& assetsDir) {
    // Index 0 is the source language, which has no catalogue to read. A failed read moves on to
    // the next language, so one broken file does not hold back the others.
    for (int i = 1; i < LANGUAGE_COUNT; ++i) {
        const std::string path = assetsDir + "/" + LOCALE_DIR + "/" + LANGUAGES[i] + ".po";
        auto read = PoFile::Read(path);
        if (!read) {
            Log::Error("translations: " + read.ErrorText() + "; " + LANGUAGES[i] +
                       " shows the Chinese texts");
            continue;
        }
        Localization::AddCatalog(LANGUAGES[i], read.Value());
    }
}

void GameSettings::SetGameSpeed(int speed) {
    Time::SetGameSpeed(speed);
    // Stores the speed that Time reports afterwards, not the argument, so both stay in step if
    // Time adjusts it.
    Prefs::SetInt(GAME_SPEED_KEY, Time::gameSpeed());
    StoreMissingDefaults();
    Prefs::Save();
}

void GameSettings::SetFullscreen(bool on) {
    // Set first, because StoreFullscreen takes its value from the screen state.
    Screen::State().fullScreen = on;
    StoreFullscreen();
}

void GameSettings::StoreFullscreen() {
    Prefs::SetInt(FULLSCREEN_KEY, Screen::State().fullScreen ? 1 : 0);
    StoreMissingDefaults();
    Prefs::Save();
}

// The prefix test covers a setting added later too, as long as its key starts with KEY_PREFIX.
bool GameSettings::KeptByReset(const std::string& key) {
    return key.starts_with(KEY_PREFIX) || key == PrivacyManager::PRIVACY_ACCEPTED_KEY;
}

void GameSettings::ResetProgress() {
    Log::Info("重置进度：清除关卡、存档、金币与商店记录");
    PrefsStore& store = Prefs::Current();
    for (const std::string& key : store.Keys())
        if (!KeptByReset(key)) store.DeleteKey(key);
    LevelManager* levels = LevelManager::Instance.Get();
    // Deleted here too: the level manager does nothing while a scene is loading.
    SaveSystem::DeleteSave(levels ? levels->SaveFileName() : SaveSystem::SAVE_FILE_NAME);
    // The random-map battle is progress too.
    if (RandomMapSave::Exists())
        if (auto gone = RandomMapSave::Delete(); !gone) Log::Error(gone.ErrorText());
    // Saved before the level manager is asked to reset, so the cleared keys are written out even
    // when it does nothing. A failure is logged and the reset carries on.
    if (auto saved = Prefs::Save(); !saved) Log::Error(saved.ErrorText());
    if (levels) levels->HardResetToMainMenu();  // forgets the level reached, reloads the menu
}

}  // namespace zarvel
