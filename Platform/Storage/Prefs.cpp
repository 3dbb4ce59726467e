/*
 * Forwards each static call to the PrefsStore held as a service of the current engine, so the
 * preferences in use change with the engine. Opening another store saves the present one, then
 * destroys it.
 */
#include "Platform/Storage/Prefs.h"

#include <memory>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// The running engine's store; in memory until the app opens the player's file.
struct CurrentPrefs {
    std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>();
};

// Gives the pointer itself by reference, so that Open and OpenInMemory can put another store in
// its place.
std::unique_ptr<PrefsStore>& CurrentStore() {
    return Engine::Current().Service<CurrentPrefs>().store;
}
}  // namespace

void Prefs::Open(const std::string& path) {
    // Saved first because the new store reads its file while it is being made: opening the same
    // path again then finds the latest changes.
    CurrentStore()->Save();
    CurrentStore() = std::make_unique<PrefsStore>(path);
}

void Prefs::OpenInMemory() {
    CurrentStore()->Save();
    CurrentStore() = std::make_unique<PrefsStore>();
}

// The reference is good until the next Open or OpenInMemory, which destroys the store behind it.
PrefsStore& Prefs::Current() {
    return *CurrentStore();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Current().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Current().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Current().GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Current().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Current().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Current().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Current().DeleteAll();
}
Result<void> Prefs::Save() {
    return Current().Save();
}

}  // namespace zarvel
