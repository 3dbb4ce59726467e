#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

// One preferences file: integers, floats and strings by key. Changes live in memory until
// Save, which replaces the file atomically. Each value keeps its type through the file, and a
// float reads back as the identical float. A store file that was read but does not parse (or
// holds what we never write) is moved aside under a new name, with a warning naming both files,
// and the store starts empty. A file that cannot be read at all is left where it is, with a
// warning, and Save never writes over it: an old file is never lost by overwriting it.
class PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // An empty path makes a store that lives in memory only.
    explicit PrefsStore(std::string path = {});

    const std::string& Path() const { return _path; }

    // A key holding a value of another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // Text that is not valid UTF-8 is stored with U+FFFD in place of the bad bytes (and a
    // warning), since the file could not hold it otherwise.
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // The stored value as it is, of whatever type; null when the key is missing.
    const Value* Find(std::string_view key) const;
    // Every key, in order.
    std::vector<std::string> Keys() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when something changed since the last save. Failures are logged as
    // errors and returned; the changes stay in memory for the next try.
    Result<void> Save();
    bool HasUnsavedChanges() const { return _dirty; }
    // Size of the file as last read or written (0 before either): what a Save costs, roughly.
    size_t FileBytes() const { return _fileBytes; }

    // The name an unreadable file was moved to this run, or empty.
    const std::string& MovedAsidePath() const { return _movedAside; }

    // The clock in the moved-aside name, settable so tests can force a clash of names.
    using NameClock = std::function<std::string()>;
    static void SetNameClockForTesting(NameClock clock);

private:
    void Load();
    bool MoveAside(const std::string& reason);
    void Set(std::string_view key, Value value);

    std::string _path;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
    size_t _fileBytes = 0;
    // An unreadable file that could not be moved aside: Save must not write over it.
    bool _blocked = false;
    std::string _blockedReason;
    // The file could not be read at start: it may hold good preferences, so it is never replaced.
    bool _unreadable = false;
    std::string _movedAside;
};

}  // namespace zarvel
