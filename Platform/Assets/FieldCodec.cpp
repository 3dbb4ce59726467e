/*
 * Turns the values of a data file into C++ field values and back, and records what was wrong on
 * the way. A reader checks the JSON's type, clamps or range-checks the value, and on failure logs
 * an error at the context's current path and returns false. That path grows and shrinks with
 * FieldPathScope as readers descend. The vector, colour, gradient and curve readers fill locals
 * and assign the field last, so a refused value leaves the old one in place. References are
 * checked here as text; scene references are resolved later, when RunDeferred runs the stored
 * fixups.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/ShownTexts.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Gradient.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

// ---- context ----

std::string FieldContext::Path() const {
    std::string out;
    out.reserve(64);
    for (const Segment& seg : _path) {
        if (seg.kind == Segment::Index) {
            // 24 characters hold any 64-bit index (at most 20 digits), so to_chars cannot run out
            // of room.
            char digits[24];
            out += '[';
            out.append(digits, std::to_chars(digits, digits + sizeof digits, seg.index).ptr);
            out += ']';
            continue;
        }
        // A Text segment's index points into _texts, which owns the string; a Key segment is just
        // a view of a string that lives elsewhere.
        std::string_view text =
            seg.kind == Segment::Text ? std::string_view(_texts[seg.index]) : seg.key;
        // Declared outside the if because text is a view: it would dangle if the shortened copy
        // died with the branch.
        std::string cut;
        if (text.size() > MAX_ECHO_BYTES) text = cut = EchoValue(std::string(text));
        // No dot before the first segment, nor before one that brings its own bracket, so
        // "objects" and "[2]" join as objects[2].
        if (!out.empty() && (text.empty() || text.front() != '[')) out += '.';
        out += text;
    }
    return out;
}

void FieldContext::Error(const std::string& message) {
    ErrorAt(Path(), message);
}

// For problems found after the reader has left the place, as in deferred fixups, where Path()
// would no longer name the field.
void FieldContext::ErrorAt(const std::string& path, const std::string& message) {
    errors.push_back({file, path, message});
}

void FieldContext::Warning(const std::string& message) {
    warnings.push_back({file, Path(), message});
}

// The list is moved out first, so a fixup that defers another adds to a fresh list instead of
// growing the one being walked. Reference fixups report failure through errors and not a return
// value, so errors must be looked at after this call too.
void FieldContext::RunDeferred() {
    auto fixups = std::move(_deferred);
    _deferred.clear();
    for (auto& f : fixups)
        f();
}

// ---- JSON access ----

namespace FieldJson {
bool IsObject(const Json& j) {
    return j.is_object();
}
bool IsArray(const Json& j) {
    return j.is_array();
}
bool IsNull(const Json& j) {
    return j.is_null();
}
bool IsString(const Json& j) {
    return j.is_string();
}
// The library counts null as 0 and a scalar as 1, so a size means a number of elements only once
// the type has been checked.
size_t Size(const Json& j) {
    return j.size();
}
// Throws when j is not an array or the index is past its end; callers check both beforehand.
const Json& At(const Json& j, size_t index) {
    return j.at(index);
}
std::string GetString(const Json& j) {
    return j.get<std::string>();
}
void ForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& fn) {
    for (auto it = j.begin(); it != j.end(); ++it)
        fn(it.key(), it.value());
}
Json& MakeArray(Json& j) {
    return j = Json::array();
}
Json& MakeObject(Json& j) {
    return j = Json::object();
}
// Adds a null for the caller to fill in. The reference holds until the next append, which may
// reallocate the array.
Json& Append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}
// Creates the member as null when it is missing. An ordered object keeps its members in a vector,
// so adding another one may invalidate references returned earlier.
Json& Member(Json& object, const std::string& key) {
    return object[key];
}
void SetString(Json& j, const std::string& s) {
    j = s;
}
void SetNull(Json& j) {
    j = nullptr;
}
// The names carry their article so that they fit straight after "found" in a message.
std::string TypeOf(const Json& j) {
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    return "null";
}

bool CheckKeys(const Json& object, std::initializer_list<std::string_view> known, FieldContext& ctx,
               std::string_view noun) {
    // The lambda may hold the list by reference because the call below is done with it before
    // returning.
    return CheckKeys(
        object,
        [&known](const std::string& key) {
            return std::find(known.begin(), known.end(), key) != known.end();
        },
        ctx, noun);
}

bool CheckKeys(const Json& object, const std::function<bool(const std::string&)>& known,
               FieldContext& ctx, std::string_view noun) {
    // A value that is not an object has no keys to refuse; reporting its wrong type is left to the
    // caller, which avoids a second error.
    if (!object.is_object()) return true;
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (known(it.key())) continue;
        // Puts the unknown key itself into the path. The loop goes on after an error, so one load
        // lists all the unknown keys of the object.
        FieldPathScope scope(ctx, FieldPathScope::Key{it.key()});
        ctx.Error("unknown " + std::string(noun) + " '" + EchoValue(it.key()) + "'");
        ok = false;
    }
    return ok;
}
}  // namespace FieldJson

// ---- scalars ----

namespace {
// Hands ok back so that a reader can test and report in one condition. The text in what has to
// read well after "expected".
bool Expect(bool ok, const char* what, const Json& j, FieldContext& ctx) {
    if (!ok) ctx.Error(std::string("expected ") + what + ", found " + FieldJson::TypeOf(j));
    return ok;
}

// A number as a designer wrote it: whole numbers without a fraction, others in their shortest
// exact form.
std::string Num(double v) {
    // JSON has no text for these values, so they are named here before dump is reached.
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    // The 1e15 limit keeps the cast well inside long long. 3.0 becomes "3", while 0.5 goes on to
    // dump and stays "0.5".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return Json(v).dump();
}

// The number of a JSON value as a double: exact for every integer a 32-bit field can hold.
double NumberOf(const Json& j) {
    // Unsigned is asked first because is_number_integer is true for it as well, and reading
    // 18446744073709551615 as signed would give -1.
    if (j.is_number_unsigned()) return static_cast<double>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return static_cast<double>(j.get<std::int64_t>());
    return j.get<double>();
}

// The value within the field's bounds, with a warning naming the value and the bound when it
// was not. Done in double, before the value narrows to the field's type.
double ClampToBounds(double v, FieldContext& ctx, const FieldInfo& f) {
    // With a maximum of 10, a value of 12 logs a warning and becomes 10. NaN fails both
    // comparisons and comes out unchanged, so callers still need their own range check.
    if (f.min && v < *f.min) {
        ctx.Warning("value " + Num(v) + " is below its minimum " + Num(*f.min) + "; using " +
                    Num(*f.min));
        return *f.min;
    }
    if (f.max && v > *f.max) {
        ctx.Warning("value " + Num(v) + " is above its maximum " + Num(*f.max) + "; using " +
                    Num(*f.max));
        return *f.max;
    }
    return v;
}

// Held as a double so that the comparison happens before any narrowing.
constexpr double FLOAT_MAX = std::numeric_limits<float>::max();

// For numbers without a table entry of their own, such as the components of a vector: min and max
// are empty, so nothing is clamped. One shared instance saves building a FieldInfo for each number
// read.
const FieldInfo& Unbounded() {
    static const FieldInfo none;
    return none;
}

// A float field's number: clamped where the field has bounds, an error where it is beyond what a
// float holds (it would become infinity).
bool ReadFloat(float& out, const Json& j, FieldContext& ctx, const FieldInfo& f = Unbounded()) {
    if (!Expect(j.is_number(), "a number", j, ctx)) return false;
    // Clamping comes before the range check: 1e40 in a field with maximum 100 becomes 100 with a
    // warning, while without bounds it is an error.
    const double v = ClampToBounds(NumberOf(j), ctx, f);
    if (!std::isfinite(v) || std::fabs(v) > FLOAT_MAX) {
        ctx.Error("number " + Num(v) + " is beyond the range of a float (about 3.4e38)");
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Reads numbers of a fixed-size array or of named members.
bool ReadFloats(float* out, const char* const* names, size_t count, size_t minCount, const Json& j,
                FieldContext& ctx, const char* what) {
    // An array fills the slots from the front and may stop after minCount; slots it does not reach
    // keep what the caller put there. An object may set any subset by name. Numbers are written as
    // they are read, so a failure can leave out half filled, and callers pass a local array for
    // that reason.
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > count) {
            ctx.Error(std::string("expected ") + what);
            return false;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            FieldPathScope scope(ctx, FieldPathScope::Index{i});
            if (!ReadFloat(out[i], j[i], ctx)) return false;
        }
        return true;
    }
    if (j.is_object()) {
        // Gives the slot of a member name, or count when there is none.
        auto index = [&](const std::string& key) {
            size_t k = 0;
            while (k < count && key != names[k])
                ++k;
            return k;
        };
        // Has to come before the loop below: it rules out unknown names, for which index returns
        // count and out would be written past its end.
        if (!FieldJson::CheckKeys(
                j, [&](const std::string& key) { return index(key) < count; }, ctx, "field"))
            return false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            FieldPathScope scope(ctx, FieldPathScope::Key{it.key()});
            if (!ReadFloat(out[index(it.key())], it.value(), ctx)) return false;
        }
        return true;
    }
    ctx.Error(std::string("expected ") + what + ", found " + FieldJson::TypeOf(j));
    return false;
}
}  // namespace

const char* FieldCodec<bool>::TypeName() {
    return "bool";
}
bool FieldCodec<bool>::Read(bool& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
    // Strict: 0, 1 and "true" are refused.
    if (!Expect(j.is_boolean(), "true or false", j, ctx)) return false;
    out = j.get<bool>();
    return true;
}
void FieldCodec<bool>::Write(const bool& in, Json& j, FieldContext&) {
    j = in;
}

const char* FieldCodec<int>::TypeName() {
    return "int";
}
bool FieldCodec<int>::Read(int& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
    // A fraction of zero still counts as whole, so 3.0 is read as 3 and 3.5 is refused.
    bool integral = j.is_number_integer() ||
                    (j.is_number_float() && j.get<double>() == std::floor(j.get<double>()));
    if (!Expect(integral, "a whole number", j, ctx)) return false;
    // Clamped first: a field with bounds takes any whole number, with a warning.
    const double v = ClampToBounds(NumberOf(j), ctx, f);
    // A double holds each 32-bit integer exactly, so these limits are precise. The test must
    // precede the cast, which is undefined for a value that does not fit.
    if (v < -2147483648.0 || v > 2147483647.0) {
        // An integer is echoed from its JSON text because a double would round a large one:
        // 9007199254740993 would show as 9007199254740992.
        ctx.Error("number " + (j.is_number_integer() ? EchoValue(j.dump()) : Num(v)) +
                  " does not fit a 32-bit integer");
        return false;
    }
    out = static_cast<int>(v);
    return true;
}
void FieldCodec<int>::Write(const int& in, Json& j, FieldContext&) {
    j = in;
}

const char* FieldCodec<float>::TypeName() {
    return "float";
}
bool FieldCodec<float>::Read(float& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
    return ReadFloat(out, j, ctx, f);
}
void FieldCodec<float>::Write(const float& in, Json& j, FieldContext&) {
    j = in;
}

const char* FieldCodec<std::string>::TypeName() {
    return "string";
}
bool FieldCodec<std::string>::Read(std::string& out, const Json& j, FieldContext& ctx,
                                   const FieldInfo& f) {
    if (!Expect(j.is_string(), "a string", j, ctx)) return false;
    // Set before the checks below, so a refused text is still in the field; the error and the
    // false result are what reject it.
    out = j.get<std::string>();
    // Noted ahead of the checks, so a shown text is collected even when one of them refuses it.
    if (f.shown) ShownTexts::Note(ctx.file, out);
    // Empty text means no file and passes. Without a checkFile callback the name is accepted as it
    // is.
    if (f.file && !out.empty() && ctx.checkFile) {
        if (std::string why = ctx.checkFile(out); !why.empty()) {
            ctx.Error(why);
            return false;
        }
    }
    if (f.check) {
        if (std::string why = f.check(out); !why.empty()) {
            ctx.Error(why);
            return false;
        }
    }
    // Unlike a file name, an empty scene name is passed to the callback and has its own message
    // when refused.
    if (f.scene && ctx.sceneExists && !ctx.sceneExists(out)) {
        ctx.Error(out.empty() ? std::string("names no scene") : "no scene '" + out + "'");
        return false;
    }
    return true;
}
void FieldCodec<std::string>::Write(const std::string& in, Json& j, FieldContext&) {
    j = in;
}

const char* FieldCodec<Vector2>::TypeName() {
    return "Vector2";
}
bool FieldCodec<Vector2>::Read(Vector2& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
    static const char* const names[] = {"x", "y"};
    // Starts from the current value so that the object form can set one member: {"x": 5} on (1, 2)
    // gives (5, 2). The array form needs both numbers.
    float v[2] = {out.x, out.y};
    if (!ReadFloats(v, names, 2, 2, j, ctx, "[x, y]")) return false;
    out = {v[0], v[1]};
    return true;
}
void FieldCodec<Vector2>::Write(const Vector2& in, Json& j, FieldContext&) {
    j = Json::array({in.x, in.y});
}

const char* FieldCodec<Vector3>::TypeName() {
    return "Vector3";
}
bool FieldCodec<Vector3>::Read(Vector3& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
    static const char* const names[] = {"x", "y", "z"};
    // A two-number array means z is 0, while an object keeps the z it does not name. On (1, 2, 3),
    // [5, 6] gives (5, 6, 0) and {"x": 5} gives (5, 2, 3).
    float v[3] = {out.x, out.y, 0.0f};
    if (j.is_object()) v[2] = out.z;
    if (!ReadFloats(v, names, 3, 2, j, ctx, "[x, y] or [x, y, z]")) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
void FieldCodec<Vector3>::Write(const Vector3& in, Json& j, FieldContext&) {
    j = Json::array({in.x, in.y, in.z});
}

const char* FieldCodec<Color>::TypeName() {
    return "Color";
}
bool FieldCodec<Color>::Read(Color& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
    // Text is taken as a hex colour and nothing else; the array and object forms go through
    // ReadFloats below.
    if (j.is_string()) {
        auto c = Color::FromHex(j.get<std::string>());
        if (!c) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" +
                      EchoValue(j.get<std::string>()) + "\"");
            return false;
        }
        out = *c;
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // A three-number array is opaque, whatever alpha the field had; an object that leaves out "a"
    // keeps the current alpha.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    if (j.is_object()) v[3] = out.a;
    if (!ReadFloats(v, names, 4, 3, j, ctx, "a colour \"#RRGGBB\" or [r, g, b, a]")) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
void FieldCodec<Color>::Write(const Color& in, Json& j, FieldContext&) {
    j = Json::array({in.r, in.g, in.b, in.a});
}

namespace {
bool ReadKeyNumbers(const Json& key, FieldContext& ctx,
                    std::initializer_list<std::pair<const char*, float*>> slots,
                    std::initializer_list<std::pair<const char*, Color*>> colours = {}) {
    // Reads one key of a gradient or curve into the slots named by the caller. Members left out
    // keep the value the slot already has. The slots are written directly, so callers point them
    // at local keys that are dropped on failure.
    if (!Expect(key.is_object(), "an object", key, ctx)) return false;
    auto known = [&](const std::string& k) {
        for (auto& [name, slot] : slots)
            if (k == name) return true;
        for (auto& [name, slot] : colours)
            if (k == name) return true;
        return false;
    };
    // Refuses names that match no slot, which the loops below would otherwise pass over in
    // silence.
    if (!FieldJson::CheckKeys(key, known, ctx, "field")) return false;
    for (auto it = key.begin(); it != key.end(); ++it) {
        FieldPathScope scope(ctx, FieldPathScope::Key{it.key()});
        for (auto& [name, slot] : slots)
            if (it.key() == name && !ReadFloat(*slot, it.value(), ctx)) return false;
        for (auto& [name, slot] : colours)
            if (it.key() == name && !FieldCodec<Color>::Read(*slot, it.value(), ctx, FieldInfo{}))
                return false;
    }
    return true;
}
}  // namespace

const char* FieldCodec<Gradient>::TypeName() {
    return "Gradient";
}
bool FieldCodec<Gradient>::Read(Gradient& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
    if (!Expect(j.is_object(), "a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}", j, ctx))
        return false;
    // Work on copies: a list or mode the file leaves out stays as it was, and an error halfway
    // changes nothing in out.
    std::vector<GradientColorKey> colorKeys = out.colorKeys();
    std::vector<GradientAlphaKey> alphaKeys = out.alphaKeys();
    Gradient::Mode mode = out.mode;
    if (!FieldJson::CheckKeys(j, {"colorKeys", "alphaKeys", "mode"}, ctx, "field")) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldPathScope scope(ctx, FieldPathScope::Key{it.key()});
        const Json& v = it.value();
        if (it.key() == "colorKeys" || it.key() == "alphaKeys") {
            if (!Expect(v.is_array(), "an array", v, ctx)) return false;
            bool colour = it.key() == "colorKeys";
            // The file's list replaces the old one as a whole. Sizing it with fresh keys first
            // gives each element defaults for the members it omits, and keeps the addresses passed
            // below stable.
            if (colour)
                colorKeys.assign(v.size(), {});
            else
                alphaKeys.assign(v.size(), {});
            for (size_t i = 0; i < v.size(); ++i) {
                FieldPathScope item(ctx, FieldPathScope::Index{i});
                bool ok = colour ? ReadKeyNumbers(v[i], ctx, {{"time", &colorKeys[i].time}},
                                                  {{"color", &colorKeys[i].color}})
                                 : ReadKeyNumbers(v[i], ctx,
                                                  {{"time", &alphaKeys[i].time},
                                                   {"alpha", &alphaKeys[i].alpha}});
                if (!ok) return false;
            }
        } else if (it.key() == "mode") {
            // Comparing JSON with a literal is false for a value of another type, so a number also
            // ends in the error below.
            if (v == "Blend")
                mode = Gradient::Mode::Blend;
            else if (v == "Fixed")
                mode = Gradient::Mode::Fixed;
            else {
                ctx.Error("expected \"Blend\" or \"Fixed\"");
                return false;
            }
        }
    }
    // Both lists are handed over together once the whole object has been read without error.
    out.SetKeys(std::move(colorKeys), std::move(alphaKeys));
    out.mode = mode;
    return true;
}
void FieldCodec<Gradient>::Write(const Gradient& in, Json& j, FieldContext& ctx) {
    j = Json::object();
    Json& ck = j["colorKeys"] = Json::array();
    for (const auto& k : in.colorKeys()) {
        Json key = Json::object();
        FieldCodec<Color>::Write(k.color, key["color"], ctx);
        key["time"] = k.time;
        ck.push_back(key);
    }
    // Taken only when ck is no longer needed: adding a member to an ordered object may move the
    // ones before it.
    Json& ak = j["alphaKeys"] = Json::array();
    for (const auto& k : in.alphaKeys())
        ak.push_back(Json{{"alpha", k.alpha}, {"time", k.time}});
    // Any mode other than Fixed is written as "Blend".
    j["mode"] = in.mode == Gradient::Mode::Fixed ? "Fixed" : "Blend";
}

const char* FieldCodec<AnimationCurve>::TypeName() {
    return "AnimationCurve";
}
bool FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const Json& j, FieldContext& ctx,
                                      const FieldInfo&) {
    // Two forms are accepted, a bare array of keys or an object holding it under "keys"; this
    // points at whichever array is to be read.
    const Json* keys = &j;
    // Optional because the "keys" segment belongs in the path for the object form alone. Once set,
    // it lasts until the function returns, so errors in the elements read keys[3].time and not
    // [3].time.
    std::optional<FieldPathScope> scope;
    if (j.is_object()) {
        if (!FieldJson::CheckKeys(j, {"keys"}, ctx, "field")) return false;
        // An object must name its keys, so {} is an error, whereas an empty array is read as a
        // curve without keys.
        if (!j.contains("keys")) {
            ctx.Error("a curve needs \"keys\"");
            return false;
        }
        keys = &j["keys"];
        scope.emplace(ctx, "keys");
    }
    if (!Expect(keys->is_array(), "a curve {\"keys\": [...]}", *keys, ctx)) return false;
    // Sized up front with default keyframes: a tangent the file leaves out keeps its default, and
    // the old curve has no influence.
    std::vector<Keyframe> frames(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        FieldPathScope item(ctx, FieldPathScope::Index{i});
        Keyframe& k = frames[i];
        if (!ReadKeyNumbers((*keys)[i], ctx,
                            {{"time", &k.time},
                             {"value", &k.value},
                             {"inTangent", &k.inTangent},
                             {"outTangent", &k.outTangent}}))
            return false;
    }
    out.SetKeys(std::move(frames));
    return true;
}
void FieldCodec<AnimationCurve>::Write(const AnimationCurve& in, Json& j, FieldContext&) {
    // Writes the object form, the first of the two that Read accepts.
    j = Json::object();
    Json& keys = j["keys"] = Json::array();
    for (const auto& k : in.keys())
        keys.push_back(Json{{"time", k.time},
                            {"value", k.value},
                            {"inTangent", k.inTangent},
                            {"outTangent", k.outTangent}});
}

// ---- enums and references ----

namespace FieldCodecs {
bool ReadEnum(int& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
    if (j.is_number_integer()) {
        // Checked at full width: 4294967296 must not wrap to choice 0.
        const double v = NumberOf(j);
        const double count = static_cast<double>(f.enumNames.size());
        // With three names, 0 to 2 are allowed and 3 is refused. A field without names takes any
        // integer that passes the 32-bit check below.
        if (!f.enumNames.empty() && (v < 0 || v >= count)) {
            ctx.Error("value " + EchoValue(j.dump()) + " is not one of the choices (0 to " +
                      Num(count - 1) + ")");
            return false;
        }
        if (v < -2147483648.0 || v > 2147483647.0) {
            ctx.Error("number " + EchoValue(j.dump()) + " does not fit a 32-bit integer");
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        // A name's position in the list is its value, so the names must follow the enum's
        // numbering from 0 without gaps. The match is exact, including case.
        for (size_t i = 0; i < f.enumNames.size(); ++i)
            if (f.enumNames[i] == name) {
                out = static_cast<int>(i);
                return true;
            }
        std::string choices;
        for (const auto& n : f.enumNames)
            choices += (choices.empty() ? "" : ", ") + n;
        ctx.Error("\"" + EchoValue(name) + "\" is not one of: " + choices);
        return false;
    }
    ctx.Error("expected a name or a number, found " + FieldJson::TypeOf(j));
    return false;
}

void WriteEnum(int in, Json& j, const FieldInfo& f) {
    // A value without a name is written as its number. The general enum codec passes an empty
    // FieldInfo and so ends there, while an enum field's own table entry passes its names.
    if (in >= 0 && in < static_cast<int>(f.enumNames.size()))
        j = f.enumNames[static_cast<size_t>(in)];
    else
        j = in;
}

bool ReadRefText(std::string& out, bool& isNull, const Json& j, FieldContext& ctx) {
    // True means that the JSON had an acceptable type, not that there is something to look up:
    // callers test isNull before using out, which stays untouched for a JSON null.
    isNull = j.is_null();
    if (isNull) return true;
    if (!Expect(j.is_string(), "a reference (a string) or null", j, ctx)) return false;
    out = j.get<std::string>();
    // An empty string counts as no reference, the same as null.
    isNull = out.empty();
    return true;
}

void ReportDangling(FieldContext& ctx, const std::string& what, const std::string& text,
                    const std::string& path) {
    // One error per place: a reference whose load already said why (a cycle) says no more.
    if (!ctx.errors.empty() && ctx.errors.back().path == path) return;
    // Separates an asset whose loading failed from one that was not found, so that the reader of
    // the message looks in the asset's file and not at the reference.
    if (what == "asset" && Resources::Failed(text)) {
        ctx.ErrorAt(path, "asset '" + EchoValue(text) +
                              "' could not be loaded (its file's errors say why)");
        return;
    }
    ctx.ErrorAt(path, "no " + what + " '" + EchoValue(text) + "' to refer to");
}

namespace {
std::string NameOfType(std::type_index type) {
    // An unregistered type gives an empty name, and the fallback keeps the sentence readable.
    std::string name = TypeRegistry::NameOf(type);
    return name.empty() ? std::string("the expected type") : name;
}
}  // namespace

void ReportWrongAsset(FieldContext& ctx, const std::string& text, const Object& found,
                      std::type_index expected, const std::string& path) {
    // typeid on a reference to a polymorphic object gives its actual type, so the message names
    // the derived asset and not Object.
    const std::string what = TypeRegistry::NameOf(typeid(found));
    ctx.ErrorAt(path, "'" + EchoValue(text) + "' is " + (what.empty() ? "an asset" : "a " + what) +
                          ", not a " + NameOfType(expected));
}

void ReportMissingComponent(FieldContext& ctx, const std::string& text, std::type_index expected,
                            const std::string& path) {
    // For a reference whose object was found but lacks the component. It is called from a deferred
    // fixup, so the path is the one saved when the field was read.
    ctx.ErrorAt(path,
                "object '" + EchoValue(text) + "' has no " + NameOfType(expected) + " component");
}
}  // namespace FieldCodecs

}  // namespace zarvel
