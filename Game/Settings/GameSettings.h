#pragma once

#include <string>
#include <vector>

#include "Game/FactionPalette.h"

namespace zarvel {

class PrefsStore;

// The player's settings: sound volume, language, palette, game speed and full screen, each under a
// key of its own in the preferences, applied at start and at once when changed. The command
// line's --speed, --palette and --lang win for their run and are never stored.
struct GameSettings {
    static constexpr const char* VOLUME_KEY = "Settings.Volume";          // int, 0 to 100 (%)
    static constexpr const char* PALETTE_KEY = "Settings.Palette";        // "standard" or "safe"
    static constexpr const char* GAME_SPEED_KEY = "Settings.GameSpeed";   // int, 1 to 3
    static constexpr const char* FULLSCREEN_KEY = "Settings.Fullscreen";  // int, 0 or 1
    static constexpr const char* LANGUAGE_KEY = "Settings.Language";      // "zh-CN" or "en"
    static constexpr const char* KEY_PREFIX = "Settings.";
    static constexpr int DEFAULT_VOLUME = 100;
    static constexpr int VOLUME_STEP = 10;

    // The languages of the game, the source language first; each other one has its catalogue
    // at <assets>/Locale/<code>.po.
    static constexpr const char* LANGUAGES[] = {"zh-CN", "en"};
    static constexpr int LANGUAGE_COUNT = 2;
    static constexpr const char* LOCALE_DIR = "Locale";

    int volume = DEFAULT_VOLUME;
    std::string language = LANGUAGES[0];
    FactionPalette::Kind palette = FactionPalette::Kind::Standard;
    int gameSpeed = 1;
    bool fullscreen = false;

    // The stored settings. A value that does not fit (another type, out of range, NaN, an
    // unknown name) falls back to its default with one warning naming the file and the key; so
    // does a missing one when other settings are stored (the panel writes them together, so a
    // gap was made by hand). A store with no settings at all is a first run: quiet defaults.
    // The other settings are kept either way.
    static GameSettings Load(const PrefsStore& store);

    // At start-up, from the current preferences; the command line's choices stay as they are.
    // `languageForRun`: --lang's code, shown instead of the stored one; empty: none.
    static void ApplyAtStart(bool speedFromCommandLine, bool paletteFromCommandLine,
                             const std::string& languageForRun = {});
    // Reads the catalogue of every language but the source from the assets directory. A broken
    // or missing one is an error naming its file and line; that language then shows the source
    // texts.
    static void LoadCatalogs(const std::string& assetsDir);
    // The index of a language code in LANGUAGES; -1 for none.
    static int LanguageIndex(const std::string& code);
    // What the running game uses now.
    static GameSettings Live();

    // Each applies at once, stores its own key and saves the preferences.
    static void SetVolume(int percent);
    static void SetPalette(FactionPalette::Kind kind);
    // Every open screen shows the new language from its next frame on.
    static void SetLanguage(const std::string& code);
    static void SetGameSpeed(int speed);
    static void SetFullscreen(bool on);
    // Stores what the screen shows now (F11, Alt+Enter).
    static void StoreFullscreen();

    // Forgets the player's progress: the levels reached, the saved battle, gold, the shop's
    // purchases and free-gold counts. The consent and these settings stay. Returns to the menu
    // when a level manager is there to do it.
    static void ResetProgress();
    // The preference keys a reset keeps.
    static bool KeptByReset(const std::string& key);
};

}  // namespace zarvel
