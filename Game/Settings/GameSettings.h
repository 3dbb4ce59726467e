#pragma once

#include <string>
#include <vector>

#include "Game/FactionPalette.h"

class PrefsStore;

// The player's settings: sound volume, palette, game speed and full screen, each under a key of
// its own in the preferences, applied at start and at once when changed. The command line's
// --speed and --palette win for their run and are never stored.
struct GameSettings {
    static constexpr const char* VOLUME_KEY = "Settings.Volume";          // int, 0 to 100 (%)
    static constexpr const char* PALETTE_KEY = "Settings.Palette";        // "standard" or "safe"
    static constexpr const char* GAME_SPEED_KEY = "Settings.GameSpeed";   // int, 1 to 3
    static constexpr const char* FULLSCREEN_KEY = "Settings.Fullscreen";  // int, 0 or 1
    static constexpr const char* KEY_PREFIX = "Settings.";
    static constexpr int DEFAULT_VOLUME = 100;
    static constexpr int VOLUME_STEP = 10;

    int volume = DEFAULT_VOLUME;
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
    static void ApplyAtStart(bool speedFromCommandLine, bool paletteFromCommandLine);
    // What the running game uses now.
    static GameSettings Live();

    // Each applies at once, stores its own key and saves the preferences.
    static void SetVolume(int percent);
    static void SetPalette(FactionPalette::Kind kind);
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
