/*
 * Keeps typed values in a sorted map and carries them to and from one JSON file. The constructor
 * loads the file, and its values reach the map only if every member is acceptable. Setters go
 * through Set, which marks the store dirty on a real change, and Save writes only a dirty store.
 * Two flags left by a failed load steer Save: _unreadable makes it refuse, while _blocked makes it
 * try once more to move the bad file away before writing.
 */
#include "Platform/Storage/PrefsStore.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/JsonFile.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// JSON has no NaN or infinities; those floats are written as {"float": "NaN"} and the like.
constexpr const char* FLOAT_TAG = "float";

// A test's clock for moved-aside names, held by the running engine.
struct NameClockOverride {
    PrefsStore::NameClock clock;
};

// Works without an engine too, since the override is looked up only when there is one. The time is
// local and counts whole seconds, so two calls can give the same text; MoveAside settles such
// clashes with a number.
std::string Timestamp() {
    Engine* engine = Engine::TryCurrent();
    if (auto* o = engine ? engine->FindService<NameClockOverride>() : nullptr; o && o->clock)
        return o->clock();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// lstat looks at the link and not at what it leads to, so a symbolic link that leads nowhere still
// counts as taken.
bool PathTaken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Continuation bytes have 10 as their top two bits: 0x80 to 0xBF.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Replaces every byte that does not start a well-formed UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string_view text, bool& changed) {
    std::string out;
    out.reserve(text.size());
    changed = false;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // Stays 0 for a byte that can start nothing: a stray continuation byte, 0xC0 and 0xC1
        // (overlong forms only), and 0xF5 upwards (beyond U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // Below 0x90 the sequence would be an overlong form of something under U+10000; after
            // 0xF4, a second byte above 0x8F would pass U+10FFFF.
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        // The length test comes before any look at the later bytes, so a sequence cut off by the
        // end of the text is refused without reading past it.
        bool ok = length > 0 && i + length <= text.size();
        if (ok && length > 1) {
            auto second = static_cast<unsigned char>(text[i + 1]);
            ok = second >= low && second <= high;
            for (size_t k = 2; ok && k < length; ++k)
                ok = IsContinuation(static_cast<unsigned char>(text[i + k]));
        }
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            changed = true;
            // Only one byte is skipped, so the bytes after it are judged afresh. E2 82 41 becomes
            // U+FFFD, U+FFFD, "A": E2 lacks its third byte, 82 cannot start a sequence, and 41 is
            // kept.
            ++i;
        }
    }
    return out;
}

// Different bad keys can come out the same (the single bytes FE and FF both become U+FFFD), so the
// caller must look the result up again before inserting it.
std::string CleanKey(std::string_view key) {
    bool changed = false;
    std::string clean = SanitizeUtf8(key, changed);
    if (changed)
        Log::Warning("preferences key is not valid UTF-8; stored as \"" + EchoValue(clean) + "\"");
    return clean;
}

FloatJson FloatToJson(float value) {
    if (std::isfinite(value)) return FloatJson(value);
    FloatJson tagged = FloatJson::object();
    // NaN is asked about first: it compares false with everything, so the test against 0 alone
    // would name it "-Infinity".
    tagged[FLOAT_TAG] = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    return tagged;
}

// The value of one member of the file, or false when the file cannot have come from us.
bool ValueFromJson(const FloatJson& j, PrefsStore::Value& out) {
    // The JSON number's own type picks the stored type and nothing is converted between integer
    // and float, so a value keeps the type it was saved with.
    if (j.is_number_float()) {
        out = j.get<float>();
        return true;
    }
    // Must come before the is_number_integer test, which is true for unsigned numbers as well.
    // With a 32-bit int, 2147483647 is accepted and 2147483648 makes the file unusable.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    // The tagged form that FloatToJson writes: exactly one member, holding one of three names. Any
    // other object is refused.
    if (j.is_object() && j.size() == 1 && j.contains(FLOAT_TAG) && j[FLOAT_TAG].is_string()) {
        const auto& name = j[FLOAT_TAG].get_ref<const std::string&>();
        if (name == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (name == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (name == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

bool SameValue(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    // A change of type alone counts as a change: the integer 1 and the float 1 are different
    // values here.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so NaN equals NaN and -0 differs from 0.
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}
}  // namespace

PrefsStore::PrefsStore(std::string path) : _path(std::move(path)) {
    if (!_path.empty()) Load();
}

// An empty function brings back the system clock, because Timestamp tests the override before
// calling it.
void PrefsStore::SetNameClockForTesting(NameClock clock) {
    Engine::Current().Service<NameClockOverride>().clock = std::move(clock);
}

void PrefsStore::Load() {
    // Nothing there yet: a first start.
    if (!PathTaken(_path)) return;

    auto read = Files::ReadText(_path);
    if (!read) {
        // Not read is not corrupt: the file may be fine and only out of reach (permissions, a
        // directory in its place). Leave it as it is and never write over it this run.
        _unreadable = true;
        Log::Warning("preferences file \"" + _path + "\" could not be read (" + read.ErrorText() +
                     "); it is left as it is and will not be overwritten; starting with empty "
                     "preferences");
        return;
    }
    _fileBytes = read.Value().size();
    auto parsed = JsonFile::ParseFloat(read.Value(), _path);
    if (!parsed) {
        MoveAside(parsed.ErrorText());
        return;
    }
    FloatJson& root = parsed.Value();
    if (!root.is_object()) {
        MoveAside("the file does not hold a JSON object");
        return;
    }
    // The parser refuses a key twice, so every member is a new key; members are taken out of
    // the parsed value rather than copied.
    std::map<std::string, Value, std::less<>> values;
    for (auto& [key, j] : root.get_ref<FloatJson::object_t&>()) {
        Value value;
        if (!ValueFromJson(j, value)) {
            MoveAside("the value of \"" + EchoValue(key) + "\" is not an integer, float or string");
            return;
        }
        // Save writes the keys in map order, so the end is the right place for each and the
        // insertion needs no search. A file in another order still loads correctly, only with a
        // search per key.
        values.emplace_hint(values.end(), key, std::move(value));
    }
    // Reached only when every member was good. A bad one returns earlier, so the store starts
    // empty rather than half filled.
    _values = std::move(values);
}

// Returns true when the file has been moved and its path is free to write. Load calls it on a bad
// file, and Save calls it again while _blocked is set.
bool PrefsStore::MoveAside(const std::string& reason) {
    std::string base = _path + ".corrupt-" + Timestamp();
    std::string target = base;
    // The names tried are base, base-2, base-3 and so on, until one is free.
    for (int n = 2; PathTaken(target); ++n)
        target = base + "-" + std::to_string(n);

    if (auto moved = Files::Move(_path, target); !moved) {
        _blocked = true;
        // On a retry from Save, reason refers to _blockedReason itself, so this assigns the string
        // to itself and changes nothing.
        _blockedReason = reason;
        Log::Warning("preferences file \"" + _path + "\" is unusable (" + reason +
                     ") and could not be moved aside (" + moved.ErrorText() +
                     "); it will not be overwritten; starting with empty preferences");
        return false;
    }
    // Lets Save go ahead after a successful retry. _blockedReason must not be cleared here, as
    // reason may refer to it and is still needed for the warning below.
    _blocked = false;
    _movedAside = target;
    Log::Warning("preferences file \"" + _path + "\" is unusable (" + reason + "); moved it to \"" +
                 target + "\" and started with empty preferences");
    return true;
}

// The pointer stays good while other keys come and go, since map nodes do not move, but ends when
// its own key is deleted. Setting the key again changes the value it points to.
const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values)
        keys.push_back(key);
    return keys;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

void PrefsStore::Set(std::string_view key, Value value) {
    // The key is looked up as given first, so changing an existing value costs no UTF-8 scan.
    auto it = _values.find(key);
    if (it == _values.end()) {
        std::string clean = CleanKey(key);
        // The cleaned key may already be there. It is then treated like any other existing key, by
        // the comparison below.
        it = _values.find(clean);
        if (it == _values.end()) {
            _values.emplace(std::move(clean), std::move(value));
            _dirty = true;
            return;
        }
    }
    // Writing the same value again leaves _dirty alone, so games may set values freely without
    // causing a file write.
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
    _dirty = true;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

// The text is cleaned before Set compares it, so storing the same bad text twice warns twice but
// counts as a change only once.
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    bool changed = false;
    std::string clean = SanitizeUtf8(value, changed);
    if (changed) {
        Log::Warning("preferences value of \"" + EchoValue(key) +
                     "\" is not valid UTF-8; invalid bytes replaced");
    }
    Set(key, std::move(clean));
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    // Deleting a missing key is not a change and does not make the next Save write.
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

void PrefsStore::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

Result<void> PrefsStore::Save() {
    // Comes before the two refusals below: with nothing to write, even a store whose file is
    // unreadable or blocked reports success.
    if (_path.empty() || !_dirty) return Result<void>::Success();
    if (_unreadable) {
        auto result = Result<void>::Failure("preferences not saved: \"" + _path +
                                            "\" could not be read at start and is left untouched");
        Log::Error(result.ErrorText());
        return result;
    }
    // The move is tried again on each Save that has changes, since its cause may have passed. Once
    // it succeeds, the path is free and saving goes on.
    if (_blocked && !MoveAside(_blockedReason)) {
        auto result = Result<void>::Failure("preferences not saved: \"" + _path +
                                            "\" is unusable and could not be moved aside");
        Log::Error(result.ErrorText());
        return result;
    }

    // Appended in key order without a lookup each (the keys are unique already): a member
    // lookup in the ordered object is linear, which made large stores quadratic to save.
    FloatJson root = FloatJson::object();
    auto& members = root.get_ref<FloatJson::object_t&>();
    members.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value))
            members.emplace_back(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            members.emplace_back(key, FloatToJson(*f));
        else
            members.emplace_back(key, std::get<std::string>(value));
    }

    auto parent = std::filesystem::path(_path).parent_path();
    // The parent is empty for a bare file name, which lies in the working directory, so there is
    // nothing to create.
    if (!parent.empty() && !Files::DirectoryExists(parent.string())) {
        if (auto created = Files::CreateDirectory(parent.string()); !created) {
            Log::Error("preferences not saved: " + created.ErrorText());
            return created;
        }
    }
    auto text = JsonFile::Dump(root, 2);
    auto written =
        text ? Files::WriteText(_path, text.Value())
             : Result<void>::Failure("could not write \"" + _path + "\": " + text.ErrorText());
    if (!written) {
        Log::Error("preferences not saved: " + written.ErrorText());
        return written;
    }
    // A successful write implies that the dump succeeded, so text holds a value here. _dirty is
    // cleared only now; every failure above returns with it still set.
    _fileBytes = text.Value().size();
    _dirty = false;
    return written;
}

}  // namespace zarvel
