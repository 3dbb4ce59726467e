#include "Platform/Storage/PrefsStore.h"

#include <nlohmann/json.hpp>

#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Files.h"

using Json = nlohmann::ordered_json;

namespace {
// The file keeps each value's type: {"ints": {...}, "floats": {...}, "strings": {...}}.
bool Parse(const std::string& text,
           std::map<std::string, std::variant<int, float, std::string>>& out, std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& section = it.key();
        if (section != "ints" && section != "floats" && section != "strings") {
            error = "unknown section '" + section + "'";
            return false;
        }
        if (!it->is_object()) {
            error = "section '" + section + "' is not an object";
            return false;
        }
        for (auto v = it->begin(); v != it->end(); ++v) {
            bool ok = section == "ints"     ? v->is_number_integer()
                      : section == "floats" ? v->is_number()
                                            : v->is_string();
            if (ok && section == "ints") {
                auto n = v->get<long long>();
                ok = n >= INT32_MIN && n <= INT32_MAX;
            }
            if (!ok) {
                error = "value of '" + v.key() + "' in '" + section + "' has the wrong type";
                return false;
            }
            if (section == "ints")
                out[v.key()] = v->get<int>();
            else if (section == "floats")
                out[v.key()] = v->get<float>();
            else
                out[v.key()] = v->get<std::string>();
        }
    }
    return true;
}
}  // namespace

PrefsStore::PrefsStore(std::string path) : _path(std::move(path)) {
    if (_path.empty() || !Files::Exists(_path)) return;
    std::string text;
    std::string error;
    FileResult read = Files::ReadText(_path, text);
    std::map<std::string, Value> values;
    if (read && Parse(text, values, error)) {
        _values = std::move(values);
        return;
    }
    if (!read) error = read.error;
    std::string movedTo;
    FileResult moved =
        Files::MoveAside(_path, ".corrupt-" + std::to_string(Time::SystemLocalNowTicks()), movedTo);
    if (moved)
        Log::Warning("Preferences file '" + _path + "' could not be read (" + error +
                     "); kept it as '" + movedTo + "' and started with empty preferences");
    else
        Log::Warning("Preferences file '" + _path + "' could not be read (" + error +
                     ") and could not be moved aside (" + moved.error +
                     "); started with empty preferences and will not write over it");
    if (!moved) _path.clear();  // never overwrite a file we could not keep
}

int PrefsStore::GetInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PrefsStore::GetFloat(const std::string& key, float fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void PrefsStore::DeleteKey(const std::string& key) {
    _values.erase(key);
}

void PrefsStore::DeleteAll() {
    _values.clear();
}

bool PrefsStore::Save() {
    if (_path.empty()) return false;
    Json j = {{"ints", Json::object()}, {"floats", Json::object()}, {"strings", Json::object()}};
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value))
            j["ints"][key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            j["floats"][key] = static_cast<double>(*f);  // the shortest double reads back exactly
        else
            j["strings"][key] = std::get<std::string>(value);
    }
    FileResult r = Files::WriteTextAtomic(_path, j.dump(2) + "\n");
    if (!r) {
        Log::Error("Preferences not saved: " + r.error);
        return false;
    }
    return true;
}
