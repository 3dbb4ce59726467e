#pragma once

#include <map>
#include <string>
#include <variant>

// One preferences file: typed values by key, kept in memory and written on Save.
class PrefsStore {
public:
    // Reads the file at path (a missing file is an empty store). A file that cannot be read or
    // parsed is moved aside under a new name, with a warning naming both files, and the store
    // starts empty: nothing is overwritten.
    explicit PrefsStore(std::string path);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value) { _values[key] = value; }
    void SetFloat(const std::string& key, float value) { _values[key] = value; }
    void SetString(const std::string& key, const std::string& value) { _values[key] = value; }
    bool HasKey(const std::string& key) const { return _values.count(key) > 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file atomically; false (with an error logged) when it cannot.
    bool Save();
    const std::string& FilePath() const { return _path; }

private:
    using Value = std::variant<int, float, std::string>;
    std::string _path;
    std::map<std::string, Value> _values;
};
