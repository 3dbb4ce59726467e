#include "Platform/Storage/JsonFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Storage/Files.h"
#include "Platform/Text/Echo.h"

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

// Reads the text for the parser and remembers how far it got, so that an error found between
// tokens (a duplicate key) can name its line.
class TrackedChars {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedChars() = default;
    TrackedChars(const char* at, const char** reached) : _at(at), _reached(reached) {}
    const char& operator*() const {
        *_reached = _at;
        return *_at;
    }
    TrackedChars& operator++() {
        ++_at;
        return *this;
    }
    TrackedChars operator++(int) {
        TrackedChars before = *this;
        ++_at;
        return before;
    }
    bool operator==(const TrackedChars& other) const { return _at == other._at; }

private:
    const char* _at = nullptr;
    const char** _reached = nullptr;
};

// The member names of a large object by hash (open addressing), kept as indices into the
// object since its members move as it grows. A name is added just before its member is.
class KeyIndex {
public:
    bool Empty() const { return _slots.empty(); }

    // False when a member has the name already.
    template <class Members>
    bool Add(const Members& members, const std::string& key) {
        if ((_hashes.size() + 1) * 2 > _slots.size()) Grow();
        const size_t hash = std::hash<std::string>{}(key);
        const size_t mask = _slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = _slots[i];
            if (slot == 0) {
                _hashes.push_back(hash);
                _slots[i] = static_cast<uint32_t>(_hashes.size());
                return true;
            }
            if (_hashes[slot - 1] == hash && (members.begin() + (slot - 1))->first == key)
                return false;
        }
    }

private:
    void Grow() {
        std::vector<uint32_t> slots(std::max<size_t>(64, _slots.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (size_t k = 0; k < _hashes.size(); ++k) {
            size_t i = _hashes[k] & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = static_cast<uint32_t>(k + 1);
        }
        _slots.swap(slots);
    }

    std::vector<uint32_t> _slots;  // 1 + the member's index, 0 for a free slot
    std::vector<size_t> _hashes;   // by member index
};

// Builds the value from the parser's events, without the library's own builder: a duplicate key
// is an error rather than a silent replacement, the nesting limit holds while parsing (so no deep
// value is ever made, copied or destroyed), members are found by a hash once an object grows
// (the library's ordered objects search linearly, which made large objects quadratic), and a
// failure is kept as a message instead of an exception (a number beyond the float type, 1e400,
// is one).
template <typename Json>
class LimitedParser {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;
    using object_t = typename Json::object_t;
    using array_t = typename Json::array_t;

    LimitedParser(Json& root, std::string_view text, const char** reached)
        : _root(root), _text(text), _reached(reached) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(number_integer_t v) { return Value(v); }
    bool number_unsigned(number_unsigned_t v) { return Value(v); }
    bool number_float(number_float_t v, const string_t&) { return Value(v); }
    bool string(string_t& v) { return Value(std::move(v)); }
    bool binary(binary_t& v) { return Value(std::move(v)); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() {
        // Members are gathered first and moved in once: the object's own members (const keys)
        // would be copied, deep values and all, each time it grew.
        Frame& frame = _stack.back();
        object_t& members = frame.value->template get_ref<object_t&>();
        members.reserve(frame.members.size());
        for (auto& [key, value] : frame.members)
            members.emplace_back(std::move(key), std::move(value));
        _stack.pop_back();
        return true;
    }
    bool end_array() {
        _stack.pop_back();
        return true;
    }

    bool key(string_t& k) {
        Frame& frame = _stack.back();
        auto& members = frame.members;
        constexpr size_t HASHED_FROM = 16;
        bool duplicate = false;
        if (!frame.keys.Empty()) {
            duplicate = !frame.keys.Add(members, k);
        } else {
            for (const auto& member : members)
                if (member.first == k) duplicate = true;
            if (!duplicate && members.size() + 1 >= HASHED_FROM) {
                for (const auto& member : members)
                    frame.keys.Add(members, member.first);
                frame.keys.Add(members, k);
            }
        }
        if (duplicate) {
            const size_t byte = static_cast<size_t>(*_reached - _text.data()) + 1;
            _error = "invalid JSON at " + Position(_text, byte) + ": duplicate key \"" +
                     EchoValue(k) + "\"";
            return false;
        }
        members.emplace_back(std::move(k), Json());
        _member = &members.back().second;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        if (!_error.empty()) return false;  // ours, with its own place
        if (e.id == 406)
            _error = "number " + EchoValue(token) + " is out of range";
        else
            _error = ParseReason(e.what());
        _error = "invalid JSON at " + Position(_text, position) + ": " + _error;
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    struct Frame {
        Json* value;
        std::vector<std::pair<std::string, Json>> members;  // of an object, until it ends
        KeyIndex keys;                                      // filled once the object is large
    };

    // Where the next value goes: the root, the array being read, or the member just keyed.
    Json* Place(Json&& v) {
        if (_stack.empty()) {
            _root = std::move(v);
            return &_root;
        }
        Json& parent = *_stack.back().value;
        if (parent.is_array()) {
            array_t& items = parent.template get_ref<array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *_member = std::move(v);
        return _member;
    }
    template <class V>
    bool Value(V&& v) {
        Place(Json(std::forward<V>(v)));
        return true;
    }
    bool Open(Json&& container) {
        if (_stack.size() >= static_cast<size_t>(JsonFile::MAX_DEPTH)) {
            _error = "invalid JSON at " + Position(_text, Offset() + 1) +
                     ": arrays and objects nest deeper than " +
                     std::to_string(JsonFile::MAX_DEPTH) + " levels";
            return false;
        }
        _stack.push_back(Frame{Place(std::move(container)), {}, {}});
        return true;
    }
    size_t Offset() const { return static_cast<size_t>(*_reached - _text.data()); }

    Json& _root;
    std::string_view _text;
    const char** _reached;
    std::vector<Frame> _stack;
    Json* _member = nullptr;
    std::string _error;
};

// The one way data files become JSON: the message when the text is not valid JSON, else empty.
template <typename Json>
std::string ParseText(std::string_view text, Json& out) {
    Json root;
    const char* reached = text.data();
    LimitedParser<Json> parser(root, text, &reached);
    const bool ok = Json::sax_parse(TrackedChars(text.data(), &reached),
                                    TrackedChars(text.data() + text.size(), &reached), &parser);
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
