/*
 * Turns the text of an input script into events ordered by time plus a session's seed, scene,
 * length and frame steps, or into one error. Text is cut into lines, each line into tokens, and a
 * cursor over the tokens feeds the grammar: a leading number makes the line an event, another bare
 * word makes it a directive. Helpers report a fault by returning false with the message left in a
 * string owned by the line loop, which puts the file and line number in front. The first fault
 * ends the parse, so a partly read script is never returned.
 */
#include "Platform/Input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "Platform/Storage/Files.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// The quoted flag survives because quoting changes meaning: "world" or "12" in quotes is a name,
// while the bare words start a world point or a screen x.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted names; '#' outside quotes starts a comment.
Result<std::vector<Token>> Tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // The carriage return counts as a blank because lines are cut at the newline alone, so a
        // file with CRLF endings would otherwise carry it into its last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t;
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Just two escapes exist, for the quote and for the backslash; before other
                // characters a backslash stays in the name as written.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    t.text += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t.text += line[i++];
                }
            }
            if (!closed) return Result<std::vector<Token>>::Failure("a quoted name is not closed");
            out.push_back(std::move(t));
        } else {
            Token t;
            // The first character is known not to be a blank or '#', so at least one is consumed
            // and the outer loop moves on. A quote inside a bare word is ordinary text: ab"c is
            // one token.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#')
                t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return Result<std::vector<Token>>::Success(std::move(out));
}

// The whole token must be a finite number: "12abc" leaves the end pointer at the 'a' and fails,
// and "inf" or "nan" fails the finite test. `out` may be overwritten even when the result is
// false.
bool ToDouble(const Token& t, double& out) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    out = std::strtod(t.text.c_str(), &end);
    return end == t.text.c_str() + t.text.size() && std::isfinite(out) && errno != ERANGE;
}

bool ToFloat(const Token& t, float& out) {
    if (t.quoted || t.text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(t.text.c_str(), &end);
    return end == t.text.c_str() + t.text.size() && std::isfinite(out) && errno != ERANGE;
}

// A cursor over one line's tokens. It holds references, so the token vector and the error string
// must outlive it. Readers return false once the error is set, which lets callers chain them with
// ||.
class LineParser {
public:
    LineParser(const std::vector<Token>& tokens, std::string& error) : _t(tokens), _error(error) {}

    bool AtEnd() const { return _i >= _t.size(); }
    size_t Left() const { return _t.size() - _i; }
    // Valid only while AtEnd() is false, since the index is not checked.
    const Token& Peek() const { return _t[_i]; }

    // Takes quoted tokens as well and drops the flag, so a caller that cares about quoting must
    // look at the token itself.
    bool Word(std::string& out, const char* what) {
        if (AtEnd()) return Fail(std::string("expected ") + what);
        out = _t[_i++].text;
        return true;
    }
    // The cursor moves only on success; on a fault it stays at the offending token, which the
    // message echoes.
    bool Number(double& out, const char* what) {
        if (AtEnd()) return Fail(std::string("expected ") + what);
        if (!ToDouble(_t[_i], out))
            return Fail(std::string("expected ") + what + ", found '" + EchoValue(_t[_i].text) +
                        "'");
        ++_i;
        return true;
    }
    bool Float(float& out, const char* what) {
        if (AtEnd()) return Fail(std::string("expected ") + what);
        if (!ToFloat(_t[_i], out))
            return Fail(std::string("expected ") + what + ", found '" + EchoValue(_t[_i].text) +
                        "'");
        ++_i;
        return true;
    }
    // Zero is accepted, and the sign is checked after the cursor has already moved past the
    // number.
    bool Seconds(float& out, const char* what) {
        if (!Float(out, what)) return false;
        if (out < 0) return Fail(std::string(what) + " must not be negative");
        return true;
    }
    // A point: X Y | world X Y | NAME | "NAME WITH SPACES"
    bool Point(InputScript::Point& out) {
        if (AtEnd()) return Fail("expected a point: X Y, world X Y, or a name");
        const Token& t = _t[_i];
        double x = 0;
        // The keyword is tested before numbers and names, so an object called world can be reached
        // only by quoting it.
        if (!t.quoted && t.text == "world") {
            ++_i;
            double wx = 0;
            double wy = 0;
            if (!Number(wx, "a world x") || !Number(wy, "a world y")) return false;
            out = {InputScript::Point::Kind::World,
                   {static_cast<float>(wx), static_cast<float>(wy)},
                   {}};
            return true;
        }
        if (ToDouble(t, x)) {
            ++_i;
            double y = 0;
            if (!Number(y, "a screen y in pixels")) return false;
            out = {InputScript::Point::Kind::Screen,
                   {static_cast<float>(x), static_cast<float>(y)},
                   {}};
            return true;
        }
        // Only a pair of quotes with nothing between them gets here, as bare tokens have at least
        // one character.
        if (t.text.empty()) return Fail("an empty name");
        out = {InputScript::Point::Kind::Named, {}, t.text};
        ++_i;
        return true;
    }
    // The constant false lets a caller report and leave in one return statement.
    bool Fail(const std::string& message) {
        _error = message;
        return false;
    }

private:
    const std::vector<Token>& _t;
    std::string& _error;
    size_t _i = 0;
};

bool ParsePhase(const std::string& text, TouchPhase& out) {
    // Matching against PhaseName keeps one set of spellings for both directions. The comparison is
    // case-sensitive, and `out` is untouched when nothing matches.
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                         TouchPhase::Ended, TouchPhase::Canceled})
        if (text == InputScript::PhaseName(p)) {
            out = p;
            return true;
        }
    return false;
}

// "escape", "alt+enter": keys pressed together.
bool ParseKeys(LineParser& p, std::vector<Key>& out) {
    std::string text;
    if (!p.Word(text,
                "a key (escape, space, enter, f1, f11, plus, minus, home, left, right, "
                "up, down, w, a, s, d, alt, 1, 2, 3; alt+enter presses two)"))
        return false;
    size_t start = 0;
    // For alt+enter the first pass takes "alt" and sets start to 4, the second finds no plus,
    // takes "enter" and stops. The <= lets a trailing plus produce an empty name that goes through
    // the lookup instead of being silently dropped.
    while (start <= text.size()) {
        const size_t plus = text.find('+', start);
        const std::string name =
            text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        std::string lower;
        // Lowers ASCII letters only, independent of the locale, so Alt+Enter equals alt+enter; the
        // error message still shows the name as typed.
        for (char c : name)
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const std::optional<Key> key = Keys::FromName(lower);
        if (!key) return p.Fail("unknown key '" + name + "'");
        out.push_back(*key);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return true;
}

// Expects the cursor just after the time and a default-constructed event, because each branch sets
// only the fields its action uses. Optional values come last on the line and are read only if
// tokens remain.
bool ParseEvent(LineParser& p, double time, InputScript::Event& e) {
    using A = InputScript::Action;
    e.time = time;
    std::string action;
    if (!p.Word(action,
                "an action (tap, press, drag, pinch, wheel, touch, key, hover, rdrag, "
                "mdrag)"))
        return false;
    if (action == "tap") {
        e.action = A::Tap;
        if (!p.Point(e.a)) return false;
    } else if (action == "press") {
        e.action = A::Press;
        if (!p.Point(e.a) || !p.Seconds(e.duration, "the seconds to hold")) return false;
    } else if (action == "drag") {
        e.action = A::Drag;
        // The default goes in before the optional read: "drag 10 20 30 40" lasts 0.3 s, and a
        // fifth number replaces that.
        e.duration = InputScript::DEFAULT_DRAG_SECONDS;
        if (!p.Point(e.a) || !p.Point(e.b)) return false;
        if (!p.AtEnd() && !p.Seconds(e.duration, "the seconds of the drag")) return false;
    } else if (action == "pinch") {
        e.action = A::Pinch;
        e.duration = InputScript::DEFAULT_PINCH_SECONDS;
        if (!p.Point(e.a) || !p.Float(e.from, "the finger distance at the start, in pixels") ||
            !p.Float(e.to, "the finger distance at the end, in pixels"))
            return false;
        if (e.from < 0 || e.to < 0) return p.Fail("finger distances must not be negative");
        if (!p.AtEnd() && !p.Seconds(e.duration, "the seconds of the pinch")) return false;
    } else if (action == "wheel") {
        e.action = A::Wheel;
        if (!p.Float(e.wheel, "the wheel notches (up positive)")) return false;
        if (!p.AtEnd()) {
            // Tells a wheel turn at a given point from one without a point, since `a` has a
            // valid-looking default either way.
            e.hasPoint = true;
            if (!p.Point(e.a)) return false;
        }
    } else if (action == "key") {
        e.action = A::Key;
        if (!ParseKeys(p, e.keys)) return false;
        if (!p.AtEnd() && !p.Seconds(e.duration, "the seconds to hold the key")) return false;
    } else if (action == "keydown" || action == "keyup") {
        e.action = action == "keydown" ? A::KeyDown : A::KeyUp;
        if (!ParseKeys(p, e.keys)) return false;
    } else if (action == "hover") {
        // Shares its action with "pointer"; panHeld keeps its default of false, so the result
        // equals a pointer line ending in "up".
        e.action = A::Pointer;
        if (!p.Point(e.a)) return false;
    } else if (action == "pointer") {
        e.action = A::Pointer;
        if (!p.Point(e.a)) return false;
        std::string state;
        if (!p.Word(state, "the panning button's state (up, held)")) return false;
        if (state != "up" && state != "held")
            return p.Fail("unknown button state '" + state + "' (up, held)");
        e.panHeld = state == "held";
    } else if (action == "rdrag" || action == "mdrag") {
        // Both words give the same event, so which button was named is not kept.
        e.action = A::PanDrag;
        e.duration = InputScript::DEFAULT_DRAG_SECONDS;
        if (!p.Point(e.a) || !p.Point(e.b)) return false;
        if (!p.AtEnd() && !p.Seconds(e.duration, "the seconds of the drag")) return false;
    } else if (action == "touch") {
        e.action = A::Touch;
        // Read as a double so that 1.5 is refused by the floor test rather than cut down to finger
        // 1.
        double finger = 0;
        if (!p.Number(finger, "a finger number")) return false;
        if (finger < 0 || finger > 9 || finger != std::floor(finger))
            return p.Fail("a finger is a whole number from 0 to 9");
        e.finger = static_cast<int>(finger);
        std::string phase;
        if (!p.Word(phase, "a phase (began, moved, stationary, ended, canceled)")) return false;
        if (!ParsePhase(phase, e.phase))
            return p.Fail("unknown phase '" + EchoValue(phase) +
                          "' (began, moved, stationary, ended, canceled)");
        if (!p.Point(e.a)) return false;
    } else {
        return p.Fail("unknown action '" + EchoValue(action) +
                      "' (tap, press, drag, pinch, wheel, touch, key, keydown, keyup, hover, "
                      "pointer, rdrag, mdrag)");
    }
    // One check serves every action: "tap 10 20 30" parses its point and then fails on the 30.
    if (!p.AtEnd())
        return p.Fail("unexpected '" + EchoValue(p.Peek().text) + "' at the end of the line");
    return true;
}
}  // namespace

// These strings are part of the script format, since ParsePhase accepts exactly what is returned
// here.
const char* InputScript::PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    return "began";
}

Result<InputScript> InputScript::Parse(std::string_view text, const std::string& file) {
    InputScript s;
    s.file = file;
    // Editors may start a UTF-8 file with a byte-order mark, as every JSON reader here accepts.
    constexpr std::string_view BOM = "\xEF\xBB\xBF";
    if (text.starts_with(BOM)) text.remove_prefix(BOM.size());
    int lineNumber = 0;
    size_t pos = 0;
    // The last line sets pos to size + 1, which ends the loop. With "a\nb" pos goes 0, 2, 4. Empty
    // text still makes one pass, over an empty line.
    while (pos <= text.size()) {
        const size_t nl = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so messages match the numbering of
        // an editor.
        ++lineNumber;
        std::string message;
        auto fail = [&](const std::string& m) {
            return Result<InputScript>::Failure(file + ":" + std::to_string(lineNumber) + ": " + m);
        };
        auto tokenized = Tokenize(line);
        if (!tokenized) return fail(tokenized.ErrorText());
        const std::vector<Token>& tokens = tokenized.Value();
        if (tokens.empty()) continue;
        LineParser p(tokens, message);
        const Token& head = tokens.front();
        double time = 0;
        if (!head.quoted && ToDouble(head, time)) {
            if (time < 0) return fail("a time must not be negative");
            // The same bound as the session's length: an event at 1e300 would make the
            // headless run that long.
            if (time > MAX_SECONDS) return fail("a time is from 0 to 1000000000 seconds");
            std::string word;
            // Steps over the time already read from the head token; it can't fail because the line
            // has at least one token.
            p.Word(word, "");
            Event e;
            e.line = lineNumber;
            if (!ParseEvent(p, time, e)) return fail(message);
            s.events.push_back(std::move(e));
            continue;
        }
        std::string directive;
        p.Word(directive, "");
        if (head.quoted) return fail("a line starts with a time or a directive, not a name");
        if (directive == "seed") {
            // A double holds every 32-bit whole number exactly, so after the range and floor tests
            // the cast loses nothing.
            double seed = 0;
            if (!p.Number(seed, "a seed")) return fail(message);
            if (seed < 0 || seed > 4294967295.0 || seed != std::floor(seed))
                return fail("a seed is a whole number from 0 to 4294967295");
            s.seed = static_cast<uint32_t>(seed);
        } else if (directive == "scene") {
            // A repeated seed, scene or end line replaces the earlier value, whereas steps lines
            // add to one another.
            if (!p.Word(s.scene, "a scene name")) return fail(message);
        } else if (directive == "end") {
            double end = 0;
            if (!p.Number(end, "the session's length in seconds")) return fail(message);
            if (end < 0 || end > MAX_SECONDS)
                return fail("the session's length is from 0 to 1000000000 seconds");
            s.end = end;
        } else if (directive == "steps") {
            // Takes the rest of the line, so a long recording can be spread over several lines and
            // is joined in file order.
            while (!p.AtEnd()) {
                float dt = 0;
                if (!p.Float(dt, "a frame step in seconds")) return fail(message);
                if (!(dt > 0) || dt > 1) return fail("a frame step is above 0 and at most 1 s");
                s.steps.push_back(dt);
            }
        } else {
            return fail("expected a time or a directive (seed, scene, end, steps), found '" +
                        EchoValue(directive) + "'");
        }
        if (!p.AtEnd())
            return fail("unexpected '" + EchoValue(p.Peek().text) + "' at the end of the line");
    }
    // Lines may come in any time order. Stability matters for events at the same moment, such as a
    // key going down and up, which must stay as written.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return Result<InputScript>::Success(std::move(s));
}

// The path doubles as the name shown in parse errors; a failed read is passed on as this
// function's own failure.
Result<InputScript> InputScript::Load(const std::string& path) {
    auto read = Files::ReadText(path);
    if (!read) return Result<InputScript>::Failure(read);
    return Parse(read.Value(), path);
}

double InputScript::Duration() const {
    if (end) return *end;
    if (!steps.empty()) {
        // Summed in double because adding many small floats to a growing float total would drift.
        double sum = 0;
        for (float dt : steps)
            sum += static_cast<double>(dt);
        return sum;
    }
    // The latest end need not belong to the last event: a press at 1 s held for 3 s ends at 4,
    // after a tap at 2 s, giving 5. With no events the result is 1.
    double last = 0;
    for (const Event& e : events)
        last = std::max(last, e.time + static_cast<double>(e.duration));
    return last + 1.0;
}

}  // namespace zarvel
