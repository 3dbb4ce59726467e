#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Core/Result.h"

namespace zarvel {

// JSON whose numbers are 32-bit floats, members kept in file order: a float written and read
// back is the identical float, printed in its shortest form ("2.0" for a whole number).
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// Reading and writing whole JSON files: the one JSON reader of every data file (scenes, prefabs,
// assets, preferences). Files are read as Files::ReadText reads them (regular files, 64 MiB at
// most); parse errors name the file, line and column; a number beyond the range of the number
// type (1e400) is an error, as are a key twice in one object and nesting deeper than MAX_DEPTH
// (refused while parsing, so no deeper value is ever built). Nothing throws. Writes are
// atomic (see Files::WriteText), indented, UTF-8 without a byte-order mark, and end with a line
// feed.
class JsonFile {
public:
    // Arrays and objects within each other: far above what any data file needs, and shallow
    // enough that every reader's recursion over a value fits a small thread stack.
    static constexpr int MAX_DEPTH = 256;

    // The parsed file; on failure one error of `name` (what messages call the file; the path
    // when there is none).
    static Result<nlohmann::ordered_json> Read(const std::string& path,
                                               const std::string& name = {});
    static Result<FloatJson> ReadFloat(const std::string& path, const std::string& name = {});

    // As Read, on text already in memory.
    static Result<nlohmann::ordered_json> Parse(std::string_view text, const std::string& name);
    static Result<FloatJson> ParseFloat(std::string_view text, const std::string& name);

    static Result<void> Write(const std::string& path, const nlohmann::ordered_json& value,
                              int indent = 2);
    static Result<void> Write(const std::string& path, const FloatJson& value, int indent = 2);

    // The text Write would store; a failure (with the reason) when a string is not valid UTF-8.
    static Result<std::string> Dump(const nlohmann::ordered_json& value, int indent);
    static Result<std::string> Dump(const FloatJson& value, int indent);
};

}  // namespace zarvel
