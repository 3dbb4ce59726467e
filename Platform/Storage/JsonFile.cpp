#include "Platform/Storage/JsonFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Storage/Files.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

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
            if (!_reached) return Untracked();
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
    // Stopped at an error of ours without knowing where it is (see ParseText).
    bool NeedsPlace() const { return _needsPlace; }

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
            if (!_reached) return Untracked();
            _error = "invalid JSON at " + Position(_text, Offset() + 1) +
                     ": arrays and objects nest deeper than " +
                     std::to_string(JsonFile::MAX_DEPTH) + " levels";
            return false;
        }
        _stack.push_back(Frame{Place(std::move(container)), {}, {}});
        return true;
    }
    size_t Offset() const { return static_cast<size_t>(*_reached - _text.data()); }
    bool Untracked() {
        _needsPlace = true;
        return false;
    }

    Json& _root;
    std::string_view _text;
    const char** _reached;  // null: the text is read without tracking
    std::vector<Frame> _stack;
    Json* _member = nullptr;
    std::string _error;
    bool _needsPlace = false;
};

// A quicker read of a well-formed file into the same value, for loads of large scenes: the
// library's reader copies every character of a token through a buffer. Anything it is not sure
// of (any fault, a key twice, nesting past MAX_DEPTH, a number at the edge of its type, a
// byte-order mark) makes it give up; the library's reader then reads the text again and
// describes the fault, so every message stays the library's and a value is never read
// differently: it accepts no text the library refuses.
template <typename Json>
class QuickReader {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using object_t = typename Json::object_t;
    using array_t = typename Json::array_t;

    explicit QuickReader(std::string_view text)
        : _p(text.data()), _end(text.data() + text.size()), _members(JsonFile::MAX_DEPTH) {}

    bool Read(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return _p == _end;
    }

private:
    void SkipSpace() {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }
    bool Word(std::string_view word) {
        if (static_cast<size_t>(_end - _p) < word.size() ||
            std::memcmp(_p, word.data(), word.size()) != 0)
            return false;
        _p += word.size();
        return true;
    }

    bool Value(Json& out, int depth) {
        if (_p == _end) return false;
        switch (*_p) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"': {
                string_t text;
                if (!String(text)) return false;
                out = Json(std::move(text));
                return true;
            }
            case 't':
                out = true;
                return Word("true");
            case 'f':
                out = false;
                return Word("false");
            case 'n':
                out = nullptr;
                return Word("null");
            default:
                return Number(out);
        }
    }

    // depth: the arrays and objects around this one.
    bool Object(Json& out, int depth) {
        if (depth >= JsonFile::MAX_DEPTH) return false;
        ++_p;
        // Gathered first and moved in once, as LimitedParser does (const keys would copy).
        auto& members = _members[static_cast<size_t>(depth)];
        members.clear();
        KeyIndex keys;
        constexpr size_t HASHED_FROM = 16;
        SkipSpace();
        if (_p != _end && *_p == '}') {
            ++_p;
        } else {
            for (;;) {
                SkipSpace();
                if (_p == _end || *_p != '"') return false;
                string_t key;
                if (!String(key)) return false;
                if (!keys.Empty()) {
                    if (!keys.Add(members, key)) return false;
                } else {
                    for (const auto& member : members)
                        if (member.first == key) return false;
                    if (members.size() + 1 >= HASHED_FROM) {
                        for (const auto& member : members)
                            keys.Add(members, member.first);
                        keys.Add(members, key);
                    }
                }
                SkipSpace();
                if (_p == _end || *_p != ':') return false;
                ++_p;
                SkipSpace();
                members.emplace_back(std::move(key), Json());
                if (!Value(members.back().second, depth + 1)) return false;
                SkipSpace();
                if (_p == _end) return false;
                if (*_p == '}') {
                    ++_p;
                    break;
                }
                if (*_p != ',') return false;
                ++_p;
            }
        }
        out = Json::object();
        object_t& object = out.template get_ref<object_t&>();
        object.reserve(members.size());
        for (auto& [key, value] : members)
            object.emplace_back(std::move(key), std::move(value));
        members.clear();
        return true;
    }

    bool Array(Json& out, int depth) {
        if (depth >= JsonFile::MAX_DEPTH) return false;
        ++_p;
        out = Json::array();
        array_t& items = out.template get_ref<array_t&>();
        SkipSpace();
        if (_p != _end && *_p == ']') {
            ++_p;
            return true;
        }
        for (;;) {
            SkipSpace();
            items.emplace_back();
            if (!Value(items.back(), depth + 1)) return false;
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ']') {
                ++_p;
                return true;
            }
            if (*_p != ',') return false;
            ++_p;
        }
    }

    // The length of the well-formed UTF-8 sequence at p (RFC 3629), 0 for any other bytes.
    static int Utf8Length(const unsigned char* p, const unsigned char* end) {
        const unsigned char c = p[0];
        auto in = [&](int i, unsigned char lo, unsigned char hi) {
            return p + i < end && p[i] >= lo && p[i] <= hi;
        };
        if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    bool String(string_t& out) {
        ++_p;
        const char* run = _p;
        for (;;) {
            if (_p == _end) return false;
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                out.append(run, _p);
                ++_p;
                return true;
            }
            if (c == '\\') {
                out.append(run, _p);
                if (!Escape(out)) return false;
                run = _p;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++_p;
            } else {
                const int n = Utf8Length(reinterpret_cast<const unsigned char*>(_p),
                                         reinterpret_cast<const unsigned char*>(_end));
                if (n == 0) return false;
                _p += n;
            }
        }
    }

    bool Hex4(unsigned& code) {
        if (_end - _p < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *_p++;
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            code = code * 16 + digit;
        }
        return true;
    }

    // After a backslash.
    bool Escape(string_t& out) {
        ++_p;
        if (_p == _end) return false;
        const char c = *_p++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        unsigned code;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low;
            if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
            _p += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    bool Digits() {
        const char* start = _p;
        while (_p != _end && *_p >= '0' && *_p <= '9')
            ++_p;
        return _p != start;
    }

    // Whole numbers as the library keeps them (unsigned unless negative); a whole number beyond
    // 64 bits, which the library reads as a float, and a float it would round to zero or
    // infinity are left to it.
    bool Number(Json& out) {
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end) return false;
        if (*_p == '0')
            ++_p;
        else if (*_p < '1' || *_p > '9' || !Digits())
            return false;
        bool whole = true;
        if (_p != _end && *_p == '.') {
            whole = false;
            ++_p;
            if (!Digits()) return false;
        }
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p != _end && (*_p == '+' || *_p == '-')) ++_p;
            if (!Digits()) return false;
        }
        if (whole && negative) {
            number_integer_t v;
            auto [end, ec] = std::from_chars(start, _p, v);
            if (ec != std::errc() || end != _p) return false;
            out = Json(v);
            return true;
        }
        if (whole) {
            number_unsigned_t v;
            auto [end, ec] = std::from_chars(start, _p, v);
            if (ec != std::errc() || end != _p) return false;
            out = Json(v);
            return true;
        }
        number_float_t v;
        auto [end, ec] = std::from_chars(start, _p, v);
        if (ec != std::errc() || end != _p || !std::isfinite(v)) return false;
        out = Json(v);
        return true;
    }

    const char* _p;
    const char* _end;
    // By depth: an object's members until it ends (kept, so their room is reused).
    std::vector<std::vector<std::pair<std::string, Json>>> _members;
};

// The one way data files become JSON: the message when the text is not valid JSON, else empty.
template <typename Json>
std::string ParseText(std::string_view text, Json& out) {
    Json root;
    if (QuickReader<Json>(text).Read(root)) {
        out = std::move(root);
        return {};
    }
    root = Json();
    {
        // The library's own errors carry their place; only a duplicate key or too deep a
        // nesting needs the tracked read below, which costs a store per character.
        LimitedParser<Json> parser(root, text, nullptr);
        const bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &parser);
        if (ok && parser.Error().empty()) {
            out = std::move(root);
            return {};
        }
        if (!parser.NeedsPlace()) {
            out = Json();
            return parser.Error().empty() ? std::string("invalid JSON") : parser.Error();
        }
    }
    root = Json();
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
Result<Json> ParseAny(std::string_view text, const std::string& name) {
    Json out;
    std::string error = ParseText(text, out);
    if (error.empty()) return Result<Json>::Success(std::move(out));
    return Result<Json>::Failure(name, "", std::move(error));
}

template <typename Json>
Result<Json> ReadAny(const std::string& path, const std::string& name) {
    auto read = Files::ReadText(path);
    const std::string& shown = name.empty() ? path : name;
    if (!read) {
        // A message of the file system names the path already; a loader's name goes first.
        Result<Json> failed = Result<Json>::Failure(read);
        if (!name.empty()) failed.errors.front().file = name;
        return failed;
    }
    return ParseAny<Json>(read.Value(), shown);
}

template <typename Json>
Result<std::string> DumpAny(const Json& value, int indent) {
    try {
        std::string out = value.dump(indent);
        out += '\n';
        return Result<std::string>::Success(std::move(out));
    } catch (const nlohmann::json::type_error& e) {
        // The only failure of dump: a string that is not valid UTF-8.
        return Result<std::string>::Failure(e.what());
    }
}

template <typename Json>
Result<void> WriteAny(const std::string& path, const Json& value, int indent) {
    auto dumped = DumpAny(value, indent);
    if (!dumped)
        return Result<void>::Failure("could not write " + Quote(path) + ": " + dumped.ErrorText());
    return Files::WriteText(path, dumped.Value());
}
}  // namespace

Result<nlohmann::ordered_json> JsonFile::Read(const std::string& path, const std::string& name) {
    return ReadAny<nlohmann::ordered_json>(path, name);
}
Result<FloatJson> JsonFile::ReadFloat(const std::string& path, const std::string& name) {
    return ReadAny<FloatJson>(path, name);
}

Result<nlohmann::ordered_json> JsonFile::Parse(std::string_view text, const std::string& name) {
    return ParseAny<nlohmann::ordered_json>(text, name);
}
Result<FloatJson> JsonFile::ParseFloat(std::string_view text, const std::string& name) {
    return ParseAny<FloatJson>(text, name);
}

Result<void> JsonFile::Write(const std::string& path, const nlohmann::ordered_json& value,
                             int indent) {
    return WriteAny(path, value, indent);
}
Result<void> JsonFile::Write(const std::string& path, const FloatJson& value, int indent) {
    return WriteAny(path, value, indent);
}

Result<std::string> JsonFile::Dump(const nlohmann::ordered_json& value, int indent) {
    return DumpAny(value, indent);
}
Result<std::string> JsonFile::Dump(const FloatJson& value, int indent) {
    return DumpAny(value, indent);
}

}  // namespace zarvel
