#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zarvel {

using Json = nlohmann::ordered_json;

// Names of data files under assets/. (Reading and parsing them is JsonFile's.)
namespace AssetJson {
// A relative path of plain segments: no root, no "." or ".." parts, no backslashes.
bool IsSafeRelativePath(const std::string& path);
}  // namespace AssetJson

}  // namespace zarvel
