#include "Platform/Storage/Prefs.h"

#include <memory>

#include "Platform/Storage/PrefsStore.h"

namespace {
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}
}  // namespace

namespace Prefs {
void Open(const std::string& path) {
    Current() = std::make_unique<PrefsStore>(path);
}
void Close() {
    Current().reset();
}
PrefsStore& Store() {
    if (!Current()) Current() = std::make_unique<PrefsStore>(std::string());
    return *Current();
}

int GetInt(const std::string& key, int fallback) {
    return Store().GetInt(key, fallback);
}
float GetFloat(const std::string& key, float fallback) {
    return Store().GetFloat(key, fallback);
}
std::string GetString(const std::string& key, const std::string& fallback) {
    return Store().GetString(key, fallback);
}
void SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
void SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
void SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void DeleteAll() {
    Store().DeleteAll();
}
bool Save() {
    return Store().Save();
}
}  // namespace Prefs
