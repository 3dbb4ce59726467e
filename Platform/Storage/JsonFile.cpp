#include "Platform/Storage/JsonFile.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Platform/Storage/Files.h"

namespace {
std::string Quote(const std::string& path) {
    return "\"" + path + "\"";
}

// Line and column (both from 1) of the byte the parser stopped at.
std::string Position(std::string_view text, size_t byte) {
    size_t index = std::min(byte == 0 ? size_t{0} : byte - 1, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < index; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(index - lineStart + 1);
}

// The library's message without its own prefix and position.
std::string ParseReason(const char* what) {
    std::string_view message(what);
    auto column = message.find("column ");
    if (column != std::string_view::npos) {
        auto colon = message.find(": ", column);
        if (colon != std::string_view::npos) return std::string(message.substr(colon + 2));
    }
    return std::string(message);
}

template <typename Json>
FileResult ParseAny(std::string_view text, const std::string& sourceName, Json& out) {
    try {
        out = Json::parse(text.begin(), text.end());
        return FileResult::Ok();
    } catch (const nlohmann::json::parse_error& e) {
        return FileResult::Fail("invalid JSON in " + Quote(sourceName) + " at " +
                                Position(text, e.byte) + ": " + ParseReason(e.what()));
    } catch (const std::exception& e) {
        return FileResult::Fail("invalid JSON in " + Quote(sourceName) + ": " + e.what());
    }
}

template <typename Json>
FileResult ReadAny(const std::string& path, Json& out) {
    auto read = Files::ReadText(path);
    if (!read) return FileResult::Fail(read.error);
    return ParseAny(read.text, path, out);
}

template <typename Json>
FileResult DumpAny(const Json& value, int indent, std::string& out) {
    try {
        out = value.dump(indent);
        out += '\n';
        return FileResult::Ok();
    } catch (const nlohmann::json::type_error& e) {
        // The only failure of dump: a string that is not valid UTF-8.
        return FileResult::Fail(e.what());
    }
}

template <typename Json>
FileResult WriteAny(const std::string& path, const Json& value, int indent) {
    std::string text;
    if (auto dumped = DumpAny(value, indent, text); !dumped)
        return FileResult::Fail("could not write " + Quote(path) + ": " + dumped.error);
    return Files::WriteText(path, text);
}
}  // namespace

FileResult JsonFile::Read(const std::string& path, nlohmann::ordered_json& out) {
    return ReadAny(path, out);
}
FileResult JsonFile::Read(const std::string& path, FloatJson& out) {
    return ReadAny(path, out);
}

FileResult JsonFile::Parse(std::string_view text, const std::string& sourceName,
                           nlohmann::ordered_json& out) {
    return ParseAny(text, sourceName, out);
}
FileResult JsonFile::Parse(std::string_view text, const std::string& sourceName, FloatJson& out) {
    return ParseAny(text, sourceName, out);
}

FileResult JsonFile::Write(const std::string& path, const nlohmann::ordered_json& value,
                           int indent) {
    return WriteAny(path, value, indent);
}
FileResult JsonFile::Write(const std::string& path, const FloatJson& value, int indent) {
    return WriteAny(path, value, indent);
}

FileResult JsonFile::Dump(const nlohmann::ordered_json& value, int indent, std::string& out) {
    return DumpAny(value, indent, out);
}
FileResult JsonFile::Dump(const FloatJson& value, int indent, std::string& out) {
    return DumpAny(value, indent, out);
}
