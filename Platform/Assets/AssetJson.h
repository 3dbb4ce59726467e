#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::ordered_json;

// Reading the data files under assets/: whole text files and JSON with messages that name the
// file and, for syntax errors, the line and column.
namespace AssetJson {
// False when the file is missing or cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);
// False with "<display>: parse error at line L, column C: ..." in error.
bool Parse(const std::string& text, const std::string& display, Json& out, std::string& error);
// A relative path of plain segments: no root, no "." or ".." parts, no backslashes.
bool IsSafeRelativePath(const std::string& path);
}  // namespace AssetJson
