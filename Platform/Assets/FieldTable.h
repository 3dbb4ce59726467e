#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Core/Component.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Result.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

using Json = nlohmann::ordered_json;

struct Vector2;
struct Vector3;
struct Color;
struct LayerMask;
class Gradient;
class AnimationCurve;

// What designers see of one field: name, group, tooltip, bounds. Defaults are the values of a
// freshly constructed object.
struct FieldInfo {
    std::string name;
    std::string typeName;
    std::string group;
    std::string tooltip;
    std::optional<double> min;
    std::optional<double> max;
    std::vector<std::string> enumNames;  // names of enum values 0, 1, 2 ...
    bool file = false;   // text naming a file under assets/ that is not JSON (a picture, a sound)
    bool scene = false;  // text naming a scene (the level list, the menu)
    bool shown = false;  // text a player sees: it is translated, and needs a translation
    // A rule the text must meet: why the value breaks it, or empty when it is fine.
    std::function<std::string(const std::string&)> check;
    // An inspector shows the field only while the choice field visibleWhenField holds one of
    // visibleWhenValues; no effect at run time. Empty: always shown.
    std::string visibleWhenField;
    std::vector<int> visibleWhenValues;

    FieldInfo& Min(double v) {
        min = v;
        return *this;
    }
    FieldInfo& Max(double v) {
        max = v;
        return *this;
    }
    FieldInfo& Range(double lo, double hi) {
        min = lo;
        max = hi;
        return *this;
    }
    FieldInfo& Tooltip(std::string t) {
        tooltip = std::move(t);
        return *this;
    }
    FieldInfo& Names(std::vector<std::string> names) {
        enumNames = std::move(names);
        return *this;
    }
    // The text names a file under assets/; a load checks that it is there and readable.
    FieldInfo& File() {
        file = true;
        return *this;
    }
    // The text names a scene; a load checks that the scene is there.
    FieldInfo& Scene() {
        scene = true;
        return *this;
    }
    // The text is one a player sees (a label, a name, a goal): --check-assets asks for its
    // translation.
    FieldInfo& Shown() {
        shown = true;
        return *this;
    }
    FieldInfo& Check(std::function<std::string(const std::string&)> rule) {
        check = std::move(rule);
        return *this;
    }
    FieldInfo& VisibleWhen(std::string field, std::vector<int> values) {
        visibleWhenField = std::move(field);
        visibleWhenValues = std::move(values);
        return *this;
    }
};

// State of one read or write of a data file: where we are (file, JSON path), the problems
// found, and how references are resolved.
class FieldContext {
public:
    std::string file;
    std::vector<DataProblem> errors;
    std::vector<DataProblem> warnings;

    // Scene references: an id of the file being read (or "@<instance id>" for an object outside
    // it) -> object. Asset references: resource path -> asset.
    std::function<GameObject*(const std::string& id)> findSceneObject;
    std::function<Object*(const std::string& path)> loadAsset;
    // Files named by File() fields: why the file is unusable, or empty when it is fine.
    std::function<std::string(const std::string& file)> checkFile;
    // Scene() fields: whether the name is a scene that can be loaded.
    std::function<bool(const std::string& name)> sceneExists;
    // Writing: object -> id, asset -> resource path (empty when it has none).
    std::function<std::string(const GameObject*)> idOfSceneObject;
    std::function<std::string(const Object*)> pathOfAsset;

    // A segment is a key of the file: a huge one is cut as every echoed value is (when the
    // path is written out).
    void PushPath(std::string segment) {
        _texts.push_back(std::move(segment));
        _path.push_back({{}, _texts.size() - 1, Segment::Text});
    }
    // A key that outlives the segment (a member of the JSON being read, a literal): not copied.
    void PushKey(std::string_view key) { _path.push_back({key, 0, Segment::Key}); }
    void PushIndex(size_t index) { _path.push_back({{}, index, Segment::Index}); }
    void PopPath() {
        if (_path.back().kind == Segment::Text) _texts.pop_back();
        _path.pop_back();
    }
    std::string Path() const;  // e.g. objects[2].components[0].fields.startTroops

    // At the current path; errors make the whole read fail.
    void Error(const std::string& message);
    void ErrorAt(const std::string& path, const std::string& message);
    // A value the read changed (clamped to its bounds) but kept.
    void Warning(const std::string& message);

    // Scene references are resolved once every object of the file exists.
    void Defer(std::function<void()> fixup) { _deferred.push_back(std::move(fixup)); }
    void RunDeferred();
    void ClearDeferred() { _deferred.clear(); }

private:
    // Most reads never fail, so a segment is written out only when a message needs the path.
    struct Segment {
        std::string_view key;
        size_t index;  // of an element, or of a Text segment's string in _texts
        enum Kind : unsigned char { Text, Key, Index } kind;
    };
    std::vector<Segment> _path;
    std::vector<std::string> _texts;  // the Text segments' own strings
    std::vector<std::function<void()>> _deferred;
};

// Guards a path segment for the length of a scope.
class FieldPathScope {
public:
    // A member of the JSON being read, or an element's index: neither is copied.
    struct Key {
        std::string_view key;
    };
    struct Index {
        size_t index;
    };

    FieldPathScope(FieldContext& ctx, std::string segment) : _ctx(ctx) {
        _ctx.PushPath(std::move(segment));
    }
    // A literal.
    FieldPathScope(FieldContext& ctx, const char* literal) : _ctx(ctx) { _ctx.PushKey(literal); }
    FieldPathScope(FieldContext& ctx, Key key) : _ctx(ctx) { _ctx.PushKey(key.key); }
    FieldPathScope(FieldContext& ctx, Index index) : _ctx(ctx) { _ctx.PushIndex(index.index); }
    ~FieldPathScope() { _ctx.PopPath(); }
    FieldPathScope(const FieldPathScope&) = delete;
    FieldPathScope& operator=(const FieldPathScope&) = delete;

private:
    FieldContext& _ctx;
};

// JSON access for the templates below, so that headers need not include the JSON library.
namespace FieldJson {
bool IsObject(const Json& j);
bool IsArray(const Json& j);
bool IsNull(const Json& j);
bool IsString(const Json& j);
size_t Size(const Json& j);
const Json& At(const Json& j, size_t index);
std::string GetString(const Json& j);
// Calls fn(key, value) for each member of an object, in file order.
void ForEachMember(const Json& j, const std::function<void(const std::string&, const Json&)>& fn);
Json& MakeArray(Json& j);
Json& MakeObject(Json& j);
Json& Append(Json& array);
Json& Member(Json& object, const std::string& key);
void SetString(Json& j, const std::string& s);
void SetNull(Json& j);
std::string TypeOf(const Json& j);  // "number", "string" ... for messages

// The one check for keys a data file may use in an object: each member whose key is not known is
// an error "unknown <noun> 'key'" at its own path. True when every key is known.
bool CheckKeys(const Json& object, std::initializer_list<std::string_view> known, FieldContext& ctx,
               std::string_view noun = "key");
bool CheckKeys(const Json& object, const std::function<bool(const std::string&)>& known,
               FieldContext& ctx, std::string_view noun = "key");
}  // namespace FieldJson

template <class T>
class FieldTable;

// Copying fields from one object onto another of its type (a prefab's instances made from a
// template): where the original names an object, the copy names that object's counterpart.
class FieldRemap {
public:
    // The counterpart of an original, or the original itself when it has none.
    virtual Object* Map(Object* original) const = 0;

protected:
    ~FieldRemap() = default;
};

// How one field's value is copied: plain values by assignment, scene references remapped,
// arrays and records element by element.
template <class V, class = void>
struct FieldCopy {
    static void Copy(V& to, const V& from, const FieldRemap&) { to = from; }
};

template <class R>
concept DescribedRecord = requires(FieldTable<R>& t) {
    R::Describe(t);
};

// How one C++ type is read from and written to JSON.
template <class V, class = void>
struct FieldCodec;

#define ZARVEL_DECLARE_CODEC(V)                                                         \
    template <>                                                                         \
    struct FieldCodec<V> {                                                              \
        static const char* TypeName();                                                  \
        static bool Read(V& out, const Json& j, FieldContext& ctx, const FieldInfo& f); \
        static void Write(const V& in, Json& j, FieldContext& ctx);                     \
    };
ZARVEL_DECLARE_CODEC(bool)
ZARVEL_DECLARE_CODEC(int)
ZARVEL_DECLARE_CODEC(float)
ZARVEL_DECLARE_CODEC(std::string)
ZARVEL_DECLARE_CODEC(Vector2)
ZARVEL_DECLARE_CODEC(Vector3)
ZARVEL_DECLARE_CODEC(Color)
ZARVEL_DECLARE_CODEC(Gradient)
ZARVEL_DECLARE_CODEC(AnimationCurve)
ZARVEL_DECLARE_CODEC(LayerMask)
#undef ZARVEL_DECLARE_CODEC

namespace FieldCodecs {
bool ReadEnum(int& out, const Json& j, FieldContext& ctx, const FieldInfo& f);
void WriteEnum(int in, Json& j, const FieldInfo& f);
// Reads an id (scene reference) or resource path (asset reference); false with an error logged
// in ctx when the JSON is not a string or null.
bool ReadRefText(std::string& out, bool& isNull, const Json& j, FieldContext& ctx);
// A reference that leads nowhere: "no object 'x' to refer to", or for an asset whose file exists
// but failed to load, that it could not be loaded.
void ReportDangling(FieldContext& ctx, const std::string& what, const std::string& text,
                    const std::string& path);
// A reference to something of another type than the field holds: says what it is and what was
// expected.
void ReportWrongAsset(FieldContext& ctx, const std::string& text, const Object& found,
                      std::type_index expected, const std::string& path);
void ReportMissingComponent(FieldContext& ctx, const std::string& text, std::type_index expected,
                            const std::string& path);
}  // namespace FieldCodecs

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* TypeName() { return "enum"; }
    static bool Read(E& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
        int v = static_cast<int>(out);
        if (!FieldCodecs::ReadEnum(v, j, ctx, f)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static void Write(const E& in, Json& j, FieldContext&) {
        FieldCodecs::WriteEnum(static_cast<int>(in), j, FieldInfo{});
    }
};

template <class U>
constexpr bool IsSceneType = std::is_base_of_v<Component, U> || std::is_same_v<U, GameObject>;

// References: to scene objects (and their components) by id, to assets by resource path.
template <class U>
struct FieldCodec<Ref<U>> {
    static const char* TypeName() {
        return IsSceneType<U> ? "object reference" : "asset reference";
    }
    static bool Read(Ref<U>& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
        std::string text;
        bool isNull = false;
        if (!FieldCodecs::ReadRefText(text, isNull, j, ctx)) return false;
        if (isNull) {
            out = nullptr;
            return true;
        }
        if constexpr (IsSceneType<U>) {
            // Resolved once every object exists; the slot lives in an object built by this read.
            Ref<U>* slot = &out;
            FieldContext* c = &ctx;
            std::string path = ctx.Path();
            ctx.Defer([slot, c, text, path] {
                GameObject* go = c->findSceneObject ? c->findSceneObject(text) : nullptr;
                U* target = nullptr;
                if (go) {
                    if constexpr (std::is_same_v<U, GameObject>)
                        target = go;
                    else
                        target = go->template GetComponent<U>();
                }
                if (target)
                    *slot = target;
                else if (go)
                    FieldCodecs::ReportMissingComponent(*c, text, typeid(U), path);
                else
                    FieldCodecs::ReportDangling(*c, "object", text, path);
            });
            return true;
        } else {
            Object* asset = ctx.loadAsset ? ctx.loadAsset(text) : nullptr;
            U* typed = dynamic_cast<U*>(asset);
            if (!typed) {
                if (asset)
                    FieldCodecs::ReportWrongAsset(ctx, text, *asset, typeid(U), ctx.Path());
                else
                    FieldCodecs::ReportDangling(ctx, "asset", text, ctx.Path());
                return false;
            }
            out = typed;
            return true;
        }
    }
    static void Write(const Ref<U>& in, Json& j, FieldContext& ctx) {
        U* target = in.Get();
        std::string text;
        if (target) {
            if constexpr (IsSceneType<U>) {
                const GameObject* go;
                if constexpr (std::is_same_v<U, GameObject>)
                    go = target;
                else
                    go = target->gameObject();
                text = ctx.idOfSceneObject ? ctx.idOfSceneObject(go) : std::string();
            } else {
                text = ctx.pathOfAsset ? ctx.pathOfAsset(target) : std::string();
            }
        }
        if (text.empty())
            FieldJson::SetNull(j);
        else
            FieldJson::SetString(j, text);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static const char* TypeName() { return "array"; }
    static bool Read(std::vector<V>& out, const Json& j, FieldContext& ctx, const FieldInfo& f) {
        if (FieldJson::IsNull(j)) {
            out.clear();
            return true;
        }
        if (!FieldJson::IsArray(j)) {
            ctx.Error("expected an array, found " + FieldJson::TypeOf(j));
            return false;
        }
        out.clear();
        out.resize(FieldJson::Size(j));  // sized first: deferred references point into it
        bool ok = true;
        for (size_t i = 0; i < out.size(); ++i) {
            FieldPathScope scope(ctx, FieldPathScope::Index{i});
            V& element = out[i];
            ok = FieldCodec<V>::Read(element, FieldJson::At(j, i), ctx, f) && ok;
        }
        return ok;
    }
    static void Write(const std::vector<V>& in, Json& j, FieldContext& ctx) {
        FieldJson::MakeArray(j);
        for (const V& v : in)
            FieldCodec<V>::Write(v, FieldJson::Append(j), ctx);
    }
};

template <class U>
struct FieldCopy<Ref<U>> {
    static void Copy(Ref<U>& to, const Ref<U>& from, const FieldRemap& remap) {
        U* target = from.Get();
        if constexpr (IsSceneType<U>) {
            // A counterpart has the original's type.
            if (target) target = static_cast<U*>(remap.Map(target));
        }
        to = target;
    }
};

template <class V>
struct FieldCopy<std::vector<V>> {
    static void Copy(std::vector<V>& to, const std::vector<V>& from, const FieldRemap& remap) {
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            FieldCopy<V>::Copy(to[i], from[i], remap);
    }
};

// A table of an object's fields, built once per type from its static Describe.
template <class T>
class FieldTable {
public:
    struct Entry {
        FieldInfo info;
        std::function<bool(T&, const Json&, FieldContext&)> read;
        std::function<void(const T&, Json&, FieldContext&)> write;
        // Choice fields only: the current value as its number.
        std::function<int(const T&)> choiceValue;
        std::function<void(T&, const T&, const FieldRemap&)> copy;
    };

    // Later fields belong to this editor group.
    void Group(std::string name) { _group = std::move(name); }

    template <class V>
    FieldInfo& Field(std::string name, V T::*member) {
        Entry& e = _entries.emplace_back();
        _names.push_back(name);
        e.info.name = std::move(name);
        e.info.typeName = FieldCodec<V>::TypeName();
        e.info.group = _group;
        const FieldInfo* info = &e.info;  // deque: stable
        e.read = [member, info](T& obj, const Json& j, FieldContext& ctx) {
            return FieldCodec<V>::Read(obj.*member, j, ctx, *info);
        };
        if constexpr (std::is_enum_v<V>) {
            e.write = [member, info](const T& obj, Json& j, FieldContext&) {
                FieldCodecs::WriteEnum(static_cast<int>(obj.*member), j, *info);
            };
            e.choiceValue = [member](const T& obj) { return static_cast<int>(obj.*member); };
        } else {
            e.write = [member](const T& obj, Json& j, FieldContext& ctx) {
                FieldCodec<V>::Write(obj.*member, j, ctx);
            };
        }
        e.copy = [member](T& to, const T& from, const FieldRemap& remap) {
            FieldCopy<V>::Copy(to.*member, from.*member, remap);
        };
        return e.info;
    }

    const std::deque<Entry>& Entries() const { return _entries; }
    const Entry* Find(std::string_view name) const {
        for (size_t i = 0; i < _names.size(); ++i)
            if (_names[i] == name) return &_entries[i];
        return nullptr;
    }

    // Whether an inspector shows the field for obj: true unless the field is visible only for
    // some values of a choice field and obj's value is not among them.
    bool IsShown(const T& obj, std::string_view name) const {
        const Entry* e = Find(name);
        if (!e || e->info.visibleWhenField.empty()) return true;
        const Entry* control = Find(e->info.visibleWhenField);
        if (!control || !control->choiceValue) return true;
        const int value = control->choiceValue(obj);
        for (int v : e->info.visibleWhenValues)
            if (v == value) return true;
        return false;
    }

    // Reads a JSON object of fields onto obj: unknown fields and wrong types are errors, missing
    // fields keep their current values.
    bool Read(T& obj, const Json& j, FieldContext& ctx) const {
        if (!FieldJson::IsObject(j)) {
            ctx.Error("expected an object of fields, found " + FieldJson::TypeOf(j));
            return false;
        }
        bool ok = FieldJson::CheckKeys(
            j, [this](const std::string& key) { return Find(key) != nullptr; }, ctx, "field");
        FieldJson::ForEachMember(j, [&](const std::string& key, const Json& value) {
            const Entry* e = Find(key);
            if (!e) return;
            FieldPathScope scope(ctx, FieldPathScope::Key{key});
            ok = e->read(obj, value, ctx) && ok;
        });
        return ok;
    }
    void Write(const T& obj, Json& j, FieldContext& ctx) const {
        FieldJson::MakeObject(j);
        for (const Entry& e : _entries)
            e.write(obj, FieldJson::Member(j, e.info.name), ctx);
    }
    // Every field of from onto to. A read sets nothing but fields, so two objects made alike and
    // given the same fields are the same.
    void Copy(T& to, const T& from, const FieldRemap& remap) const {
        for (const Entry& e : _entries)
            e.copy(to, from, remap);
    }

    FieldTable() = default;
    // Entries point at their own FieldInfo: a table never moves.
    FieldTable(const FieldTable&) = delete;
    FieldTable& operator=(const FieldTable&) = delete;

    static const FieldTable& Get() requires DescribedRecord<T> {
        static FieldTable table;
        static const bool described = (T::Describe(table), true);
        (void)described;
        return table;
    }

private:
    std::deque<Entry> _entries;
    // The entries' names side by side, for Find: every field a file sets is looked up.
    std::vector<std::string> _names;
    std::string _group;
};

// Plain records with their own Describe (held by value in other objects' fields).
template <class R>
struct FieldCodec<R, std::enable_if_t<DescribedRecord<R>>> {
    static const char* TypeName() { return "record"; }
    static bool Read(R& out, const Json& j, FieldContext& ctx, const FieldInfo&) {
        return FieldTable<R>::Get().Read(out, j, ctx);
    }
    static void Write(const R& in, Json& j, FieldContext& ctx) {
        FieldTable<R>::Get().Write(in, j, ctx);
    }
};

template <class R>
struct FieldCopy<R, std::enable_if_t<DescribedRecord<R>>> {
    static void Copy(R& to, const R& from, const FieldRemap& remap) {
        FieldTable<R>::Get().Copy(to, from, remap);
    }
};

}  // namespace zarvel
