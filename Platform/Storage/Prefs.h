#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Result.h"
#include "Platform/Storage/PrefsStore.h"

namespace zarvel {

// The game's preferences: a static front to the running engine's store, opened at start-up on
// DataDirectory::Combine(FILE_NAME). Until then (and in tests that open nothing) the store lives
// in memory only, so nothing touches the player's real file. The store goes with the engine
// without saving: the app saves before it ends.
class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    // Saves the current store, then makes the store of this file current.
    static void Open(const std::string& path);
    // Saves the current store, then starts a fresh one in memory.
    static void OpenInMemory();
    static PrefsStore& Current();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static Result<void> Save();
};

}  // namespace zarvel
