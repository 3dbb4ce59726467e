#pragma once

#include <string>

class PrefsStore;

// The game's preferences: a static view of the store opened at start-up, as game code reads it
// (Prefs::GetInt("CurrentLevel", 0)). Before Open, an in-memory store is used.
namespace Prefs {
void Open(const std::string& path);
void Close();
PrefsStore& Store();

int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0.0f);
std::string GetString(const std::string& key, const std::string& fallback = "");
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
bool Save();
}  // namespace Prefs
