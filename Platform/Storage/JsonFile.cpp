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
    constexpr std::string_view PREFIX = "[json.exception.";
    if (message.substr(0, PREFIX.size()) == PREFIX) {
        auto close = message.find("] ");
        if (close != std::string_view::npos) message.remove_prefix(close + 2);
    }
    auto column = message.find("column ");
    if (column != std::string_view::npos) {
        auto colon = message.find(": ", column);
        if (colon != std::string_view::npos) return std::string(message.substr(colon + 2));
    }
    return std::string(message);
}

// The library's DOM builder, with a depth limit and failures kept as a message instead of an
// exception (a number beyond the float type, 1e400, is one).
template <typename Json>
class LimitedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;

public:
    LimitedParser(Json& root, std::string_view text) : Base(root, false), _text(text) {}

    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_object() {
        --_depth;
        return Base::end_object();
    }
    bool end_array() {
        --_depth;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        if (e.id == 406)
            _error = "number " + token + " is out of range";
        else
            _error = ParseReason(e.what());
        _error = "invalid JSON at " + Position(_text, position) + ": " + _error;
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    bool Enter() {
        if (++_depth <= JsonFile::MAX_DEPTH) return true;
        _error = "invalid JSON: arrays and objects nest deeper than " +
                 std::to_string(JsonFile::MAX_DEPTH) + " levels";
        return false;
    }

    std::string_view _text;
    int _depth = 0;
    std::string _error;
};

// The one way data files become JSON: the message when the text is not valid JSON, else empty.
template <typename Json>
std::string ParseText(std::string_view text, Json& out) {
    Json root;
    LimitedParser<Json> parser(root, text);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &parser);
    if (!ok || !parser.Error().empty()) {
        out = Json();
        return parser.Error().empty() ? std::string("invalid JSON") : parser.Error();
    }
    out = std::move(root);
    return {};
}

template <typename Json>
FileResult ParseAny(std::string_view text, const std::string& sourceName, Json& out) {
    std::string error = ParseText(text, out);
    if (error.empty()) return FileResult::Ok();
    return FileResult::Fail(DataProblem{sourceName, "", error}.Text());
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

bool JsonFile::Parse(std::string_view text, const std::string& name, nlohmann::ordered_json& out,
                     LoadResult& result) {
    std::string error = ParseText(text, out);
    if (error.empty()) return true;
    result.Error(name, "", std::move(error));
    return false;
}

bool JsonFile::Read(const std::string& path, const std::string& name, nlohmann::ordered_json& out,
                    LoadResult& result) {
    auto read = Files::ReadText(path);
    if (!read) {
        result.Error(name, "", read.error);
        return false;
    }
    return Parse(read.text, name, out, result);
}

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
