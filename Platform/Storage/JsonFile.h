#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Storage/Files.h"

// JSON files: read with errors that name the file, line and column; written indented (UTF-8,
// no byte-order mark) and atomically.
namespace JsonFile {
FileResult Read(const std::string& path, nlohmann::ordered_json& out);
FileResult Parse(const std::string& text, const std::string& fileName, nlohmann::ordered_json& out);
FileResult Write(const std::string& path, const nlohmann::ordered_json& value, int indent = 2);
}  // namespace JsonFile
