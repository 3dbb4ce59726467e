/*
 * Turns catalogue text into a header and a list of entries, in two passes. Parse first walks the
 * bytes to prove the whole text is UTF-8 without NULs, then goes line by line, collecting strings
 * into one open entry. An entry has no end mark, so the local finish closes it when the next
 * msgctxt or msgid arrives, and once more after the last line. The fail helper reads the shared
 * line counter, so code that reports an earlier line sets the counter first. Read only adds
 * loading from disk.
 */
#include "Platform/Language/PoFile.h"

#include <map>
#include <optional>
#include <utility>

#include "Platform/Storage/Files.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// Length of the valid UTF-8 character at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    // Unsigned, because where char is signed every byte from 0x80 up would be negative and pass
    // the ASCII test below.
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1]; a character cut off by the end of
    // the text is invalid.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not text.
    static constexpr char32_t MIN[] = {0, 0, 0x80, 0x800, 0x10000};
    // MIN is indexed by the byte count: C1 81 decodes to 0x41 in two bytes, which is below 0x80,
    // so it is refused.
    if (cp < MIN[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One quoted string of a line: `rest` starts at its opening quote; the text goes to `out`.
// Returns the problem, or nothing.
std::optional<std::string> ReadQuoted(std::string_view rest, std::string& out) {
    // Text is appended to out, never assigned, which is how continuation lines join into one
    // string. After an error out may hold a partial text; Parse then returns a failure and drops
    // it.
    if (rest.empty() || rest[0] != '"') return "expected a quoted string";
    size_t i = 1;
    for (;;) {
        if (i >= rest.size()) return "the string has no closing quote";
        const char c = rest[i];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (++i >= rest.size()) return "the string has no closing quote";
        // Steps past the escape letter at once, so the numeric escapes below start at their next
        // digit.
        const char e = rest[i++];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case '\'':
                out += '\'';
                break;
            case '?':
                out += '?';
                break;
            case 'x': {
                int value = 0;
                int digits = 0;
                // Takes two digits at most, so \x414 is the byte 0x41 followed by the character 4.
                for (int d; i < rest.size() && digits < 2 && (d = HexDigit(rest[i])) >= 0; ++i) {
                    value = value * 16 + d;
                    ++digits;
                }
                if (digits == 0) return "\\x without hexadecimal digits";
                out += static_cast<char>(value);
                break;
            }
            default:
                // One to three octal digits: \101 is 1 * 64 + 0 * 8 + 1 = 65, the letter A. Three
                // digits can reach 511, hence the range check before the cast.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int k = 0; k < 2 && i < rest.size() && rest[i] >= '0' && rest[i] <= '7';
                         ++k)
                        value = value * 8 + (rest[i++] - '0');
                    if (value > 0xFF) return "an octal escape past \\377";
                    out += static_cast<char>(value);
                    break;
                }
                return std::string("unknown escape \\") + e;
        }
    }
    // i still stands on the closing quote here. Only blanks may follow it, so a comment after a
    // string is an error too.
    for (size_t k = i + 1; k < rest.size(); ++k)
        if (rest[k] != ' ' && rest[k] != '\t') return "text after the closing quote";
    return std::nullopt;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}
}  // namespace

Result<PoFile> PoFile::Parse(std::string_view text, const std::string& name) {
    PoFile r;
    int line = 0;
    // Captures line by reference: the message carries the counter's value at the moment of the
    // call.
    auto fail = [&](const std::string& what) {
        return Result<PoFile>::Failure(name + ":" + std::to_string(line) + ": " + what);
    };
    // The whole file first: a catalogue that is not UTF-8 would show broken text.
    line = 1;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') ++line;
        const size_t n = Utf8Length(text, i);
        if (n == 0) return fail("not UTF-8 text");
        if (text[i] == '\0') return fail("a NUL byte");
        i += n;
    }
    // Left in place, the byte order mark would stick to the first keyword or comment and make it
    // an unknown keyword.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    enum class Part { None, Context, Id, Text };
    // The field that a line starting with a quote continues.
    Part last = Part::None;
    PoEntry entry;
    // Flags rather than tests for empty strings, since an empty msgstr is a legal, untranslated
    // entry. A fuzzy comment is read while the entry before it is still open, so it waits in
    // pendingFuzzy until the next msgid takes it; setting fuzzy directly would mark the wrong
    // entry.
    bool hasContext = false, hasId = false, hasText = false, fuzzy = false, pendingFuzzy = false;
    bool headerSeen = false;
    std::map<std::pair<std::string, std::string>, int> seen;  // (context, id) -> line

    // Said at the line of the entry's msgid.
    auto finish = [&]() -> std::optional<std::string> {
        // Nothing is open, as in a file with comments only.
        if (!hasId && !hasContext) return std::nullopt;
        const int here = line;
        // On an error the counter stays at the entry's line for fail to use; it is put back only
        // on success.
        line = entry.line;
        if (!hasText) return "msgid without msgstr";
        entry.fuzzy = fuzzy;
        // An empty msgid with a context is an ordinary entry. The header goes into neither seen
        // nor entries.
        if (entry.id.empty() && entry.context.empty()) {
            if (headerSeen) return "a second header (empty msgid)";
            headerSeen = true;
            r.header = entry.text;
        } else {
            // The key is built from copies, so entry is still whole when it is moved below. For a
            // duplicate, emplace leaves the first line number in the map to be quoted.
            auto [it, fresh] = seen.emplace(std::pair(entry.context, entry.id), entry.line);
            if (!fresh)
                return "msgid \"" + EchoValue(entry.id) + "\" is given twice (first on line " +
                       std::to_string(it->second) + ")";
            r.entries.push_back(std::move(entry));
        }
        line = here;
        // Needed even after the move: ReadQuoted appends, so leftovers would run into the next
        // entry.
        entry = {};
        hasContext = hasId = hasText = fuzzy = false;
        last = Part::None;
        return std::nullopt;
    };

    line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline is still read; pos then lands past the end and stops the
        // loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        l = TrimLeft(l);
        // Blank lines do not close an entry; a quoted line after one still continues the same
        // field.
        if (l.empty()) continue;
        if (l[0] == '#') {
            if (l.starts_with("#~")) continue;  // an obsolete entry the tools keep
            if (l.starts_with("#,") && l.find("fuzzy") != std::string_view::npos)
                pendingFuzzy = true;
            continue;
        }
        std::string* target = nullptr;
        std::string_view rest;
        if (l[0] == '"') {
            if (last == Part::None) return fail("a string that continues nothing");
            target = last == Part::Context ? &entry.context
                     : last == Part::Id    ? &entry.id
                                           : &entry.text;
            rest = l;
        } else {
            const size_t space = l.find_first_of(" \t");
            const std::string_view keyword = l.substr(0, space);
            // A keyword with nothing after it gives an empty rest, which ReadQuoted reports as a
            // missing string.
            rest = space == std::string_view::npos ? std::string_view() : TrimLeft(l.substr(space));
            if (keyword == "msgctxt") {
                if (hasText)
                    if (auto problem = finish()) return fail(*problem);
                // finish has cleared both flags if the previous entry was complete, so one still
                // set means a repeated msgctxt or one after an unanswered msgid.
                if (hasContext || hasId) return fail("msgctxt in the middle of an entry");
                hasContext = true;
                // Provisional, so that a context without a msgid can be reported; msgid overwrites
                // it.
                entry.line = line;
                last = Part::Context;
                target = &entry.context;
            } else if (keyword == "msgid") {
                if (hasText)
                    if (auto problem = finish()) return fail(*problem);
                if (hasId) {
                    // The fault is the earlier msgid, so its line is the one named.
                    line = entry.line;
                    return fail("msgid without msgstr");
                }
                hasId = true;
                entry.line = line;
                // Only after finish, which stores the previous entry's flag and then clears it.
                fuzzy = pendingFuzzy;
                pendingFuzzy = false;
                last = Part::Id;
                target = &entry.id;
            } else if (keyword == "msgstr") {
                if (!hasId) return fail("msgstr without msgid");
                if (hasText) return fail("a second msgstr for one msgid");
                hasText = true;
                last = Part::Text;
                target = &entry.text;
            } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
                return fail("plural forms are not supported");
            } else {
                return fail("unknown keyword \"" + EchoValue(keyword) + "\"");
            }
        }
        if (auto problem = ReadQuoted(rest, *target)) return fail(*problem);
    }
    ++line;
    // No keyword follows the last entry, so it is closed here.
    if (auto problem = finish()) return fail(*problem);
    return Result<PoFile>::Success(std::move(r));
}

Result<PoFile> PoFile::Read(const std::string& path) {
    auto read = Files::ReadText(path);
    // Passes the read error on; for parse errors the path serves as the file name.
    if (!read) return Result<PoFile>::Failure(read);
    return Parse(read.Value(), path);
}

}  // namespace zarvel
