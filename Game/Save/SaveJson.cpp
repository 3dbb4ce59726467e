/*
 * Turns a GameSaveData into JSON text and back. Writing builds one JSON tree from the record and
 * dumps it. Reading parses the text and hands the tree to a SaveReader, which walks it from Root
 * down through one method per record type, each returning false at the first fault so that the
 * whole read stops. On the way down the reader keeps the path of the member at hand, which Fail
 * puts into its message. The member names are spelled out separately on both sides, so a change to
 * one side needs the same change on the other.
 */
#include "Game/Save/SaveJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/Storage/JsonFile.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {

// ---- Writing -------------------------------------------------------------------------------

// Every vector object, also the nullable selection, has the same three members in this order.
FloatJson VectorJson(const SerializableVector3& v) {
    FloatJson j = FloatJson::object();
    j["x"] = v.x;
    j["y"] = v.y;
    j["z"] = v.z;
    return j;
}

FloatJson NullableString(const std::optional<std::string>& s) {
    // Both branches must be FloatJson, since the conditional operator finds no common type for a
    // string and nullptr.
    return s ? FloatJson(*s) : FloatJson(nullptr);
}

FloatJson OperationsJson(const std::vector<HexTileOperation>& operations) {
    FloatJson list = FloatJson::array();
    for (const HexTileOperation& op : operations) {
        FloatJson j = FloatJson::object();
        // The number itself is the file format. The reader takes 0 to 2 as known kinds, so
        // renumbering HexTile::OperationType would change the meaning of saves already written.
        j["type"] = static_cast<int32_t>(op.type);
        j["targetPosition"] = VectorJson(op.targetPosition);
        list.push_back(std::move(j));
    }
    return list;
}

FloatJson VectorListJson(const std::vector<SerializableVector3>& positions) {
    FloatJson list = FloatJson::array();
    for (const SerializableVector3& p : positions)
        list.push_back(VectorJson(p));
    return list;
}

FloatJson SaveToJson(const GameSaveData& data) {
    FloatJson root = FloatJson::object();
    root["version"] = data.version;
    if (data.global) {
        const GlobalState& g = *data.global;
        FloatJson global = FloatJson::object();
        global["gameTime"] = g.gameTime;
        global["sceneName"] = NullableString(g.sceneName);
        FloatJson factions = FloatJson::object();
        for (const auto& [name, summary] : g.factions) {
            FloatJson s = FloatJson::object();
            s["totalTroops"] = summary.totalTroops;
            s["controlledTiles"] = summary.controlledTiles;
            // Names become object keys, so the names in the list must differ: with two entries of
            // one name only the later summary would be kept.
            factions[name] = std::move(s);
        }
        global["factions"] = std::move(factions);
        root["global"] = std::move(global);
    } else {
        // Written as null rather than left out, because the reader tells the two apart: null
        // clears the record, while a missing member leaves the one that a new GameSaveData starts
        // with.
        root["global"] = nullptr;
    }
    FloatJson tiles = FloatJson::array();
    for (const HexTileState& t : data.hexTiles) {
        FloatJson j = FloatJson::object();
        j["position"] = VectorJson(t.position);
        j["factionName"] = NullableString(t.factionName);
        j["troops"] = t.troops;
        j["operations"] = OperationsJson(t.operations);
        j["isUnderAttack"] = t.isUnderAttack;
        tiles.push_back(std::move(j));
    }
    root["hexTiles"] = std::move(tiles);
    FloatJson player = FloatJson::object();
    player["selectedTilePosition"] = data.player.selectedTilePosition
                                         ? VectorJson(*data.player.selectedTilePosition)
                                         : FloatJson(nullptr);
    player["pendingOperations"] = OperationsJson(data.player.pendingOperations);
    root["player"] = std::move(player);
    FloatJson ai = FloatJson::array();
    for (const AIState& a : data.aiStates) {
        FloatJson j = FloatJson::object();
        j["factionName"] = NullableString(a.factionName);
        j["cachedEnemies"] = VectorListJson(a.cachedEnemies);
        j["activeTargets"] = VectorListJson(a.activeTargets);
        ai.push_back(std::move(j));
    }
    root["aiStates"] = std::move(ai);
    return root;
}

// ---- Reading -------------------------------------------------------------------------------

bool IsBlank(std::string_view text) {
    // These four are all the whitespace JSON knows. A text of nothing else must be caught before
    // parsing, as the parser would report it as a fault instead of as no value.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

// Reads the records member by member; the first fault is kept with the member's path.
class SaveReader {
public:
    SaveReader(std::string source, SaveJson::Vectors vectors)
        : _source(std::move(source)), _vectors(vectors) {}

    const std::string& Error() const { return _error; }

    // Fills out piece by piece, so after a false return it may be half filled and must be dropped.
    // A missing section is no fault and keeps what out already held.
    bool Root(const FloatJson& j, GameSaveData& out) {
        if (!ExpectObject(j)) return false;
        // "version" is written for people reading the file; the reader keeps its own.
        if (const FloatJson* g = Find(j, "global")) {
            Scope s(*this, "global");
            if (g->is_null()) {
                out.global.reset();
            } else {
                // Starts from a new record, so members missing in the file get the defaults of
                // GlobalState.
                out.global = GlobalState{};
                if (!Global(*g, *out.global)) return false;
            }
        }
        if (!List(j, "hexTiles", out.hexTiles, &SaveReader::Tile)) return false;
        if (const FloatJson* p = Find(j, "player"); p && !p->is_null()) {
            Scope s(*this, "player");
            if (!Player(*p, out.player)) return false;
        }
        return List(j, "aiStates", out.aiStates, &SaveReader::AI);
    }

private:
    // Adds one path segment for as long as it lives, so each return, early or not, takes the
    // segment off again. It has to be a named variable: a temporary would be gone before the
    // member is read. Copying is deleted because a second destructor would remove a segment of
    // somebody else.
    struct Scope {
        Scope(SaveReader& r, std::string segment) : reader(r) {
            // Segments can be faction names out of the file, of whatever length, so long ones are
            // shortened before they can reach a message.
            reader._path.push_back(segment.size() > MAX_ECHO_BYTES ? EchoValue(segment)
                                                                   : std::move(segment));
        }
        ~Scope() { reader._path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        SaveReader& reader;
    };

    // Always returns false, so callers can return its result directly. The path is joined here at
    // once because the scopes remove their segments as the calls return. A later failure does not
    // replace the first message.
    bool Fail(const std::string& message) {
        if (_error.empty()) {
            std::string path;
            for (const std::string& segment : _path) {
                if (!path.empty() && segment.front() != '[') path += '.';
                path += segment;
            }
            _error = "invalid save in \"" + _source + "\": " + (path.empty() ? "" : path + ": ") +
                     message;
        }
        return false;
    }
    bool Mismatch(const char* expected, const FloatJson& j) {
        return Fail(std::string("expected ") + expected + ", found " + j.type_name());
    }
    // The || calls Mismatch only for a wrong type, so the message is built and stored just in that
    // case.
    bool ExpectObject(const FloatJson& j) { return j.is_object() || Mismatch("an object", j); }

    static const FloatJson* Find(const FloatJson& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // A member that is there is read into out; a missing one leaves out as it was.
    template <class T, class ReadFn>
    bool Member(const FloatJson& object, const char* key, T& out, ReadFn read) {
        const FloatJson* j = Find(object, key);
        if (!j) return true;
        Scope s(*this, key);
        // A null that is present is still handed to read, which decides about it: NullableString
        // accepts it, while Int fails with "expected a whole number, found null".
        return (this->*read)(*j, out);
    }

    // Arrays of records; null reads as an empty list.
    template <class T>
    bool List(const FloatJson& object, const char* key, std::vector<T>& out,
              bool (SaveReader::*read)(const FloatJson&, T&)) {
        const FloatJson* j = Find(object, key);
        if (!j) return true;
        Scope s(*this, key);
        if (j->is_null()) {
            out.clear();
            return true;
        }
        if (!j->is_array()) return Mismatch("an array", *j);
        // Whatever the list held before is replaced, not added to. If an element fails, the ones
        // before it stay in out, which does no harm as Read returns no record after a fault.
        out.clear();
        out.reserve(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            // A new value for each element, so a member missing in one record takes its default
            // and not the value of the record before it.
            T value{};
            if (!(this->*read)((*j)[i], value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }

    // Whole numbers are accepted too, so a hand-written 3 reads the same as 3.0. A number in
    // quotes is a mismatch.
    bool Float(const FloatJson& j, float& out) {
        if (j.is_number_float())
            out = j.get<float>();
        else if (j.is_number_integer())
            out = static_cast<float>(j.get<int64_t>());
        else if (j.is_number_unsigned())
            out = static_cast<float>(j.get<uint64_t>());
        else
            return Mismatch("a number", j);
        return true;
    }

    // A whole number within 32 bits; anything else (a fraction, 1e30, 2^64) cannot be
    // converted and fails the load, as the member cannot hold it.
    bool Int(const FloatJson& j, int& out) {
        constexpr int64_t LO = std::numeric_limits<int32_t>::min();
        constexpr int64_t HI = std::numeric_limits<int32_t>::max();
        bool fits = false;
        // The library's is_number_integer is true for unsigned numbers as well, so this test must
        // come first. Otherwise 2^63 would be read as int64_t and come out negative.
        if (j.is_number_unsigned()) {
            const uint64_t v = j.get<uint64_t>();
            fits = v <= static_cast<uint64_t>(HI);
            if (fits) out = static_cast<int>(v);
        } else if (j.is_number_integer()) {
            const int64_t v = j.get<int64_t>();
            fits = v >= LO && v <= HI;
            if (fits) out = static_cast<int>(v);
        } else if (j.is_number_float()) {
            // The float is widened to double because the upper limit, 2147483647, has no exact
            // float: it would round to 2147483648 and let that value through to an overflowing
            // cast. So 2.0 gives 2, 1.5 fails the floor test, and 1e30 is whole but fails the
            // range test.
            const double v = j.get<float>();
            fits =
                std::floor(v) == v && v >= static_cast<double>(LO) && v <= static_cast<double>(HI);
            if (fits) out = static_cast<int>(v);
        } else {
            return Mismatch("a whole number", j);
        }
        if (!fits)
            return Fail("expected a whole number from -2147483648 to 2147483647, found " +
                        EchoValue(j.dump()));
        return true;
    }

    bool Bool(const FloatJson& j, bool& out) {
        if (!j.is_boolean()) return Mismatch("true or false", j);
        out = j.get<bool>();
        return true;
    }

    bool NullableString(const FloatJson& j, std::optional<std::string>& out) {
        if (j.is_null())
            out.reset();
        else if (j.is_string())
            out = j.get<std::string>();
        else
            return Mismatch("a string or null", j);
        return true;
    }

    // The converter needs every component; plain field reading keeps 0 for a missing one.
    bool Vector(const FloatJson& j, SerializableVector3& out, bool allRequired) {
        if (!ExpectObject(j)) return false;
        const char* names[] = {"x", "y", "z"};
        // Runs parallel to names, so the same index picks a component and the float it goes into.
        float* parts[] = {&out.x, &out.y, &out.z};
        for (int i = 0; i < 3; ++i) {
            const FloatJson* c = Find(j, names[i]);
            if (!c) {
                if (allRequired) return Fail(std::string("missing \"") + names[i] + "\"");
                continue;
            }
            Scope s(*this, names[i]);
            if (!Float(*c, *parts[i])) return false;
        }
        return true;
    }
    bool ConvertedVector(const FloatJson& j, SerializableVector3& out) {
        return Vector(j, out, _vectors == SaveJson::Vectors::Converter);
    }
    bool NullableVector(const FloatJson& j, std::optional<SerializableVector3>& out) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        // The optional must hold a vector before its parts can be filled. A component missing in
        // the file keeps the value set here.
        out = SerializableVector3{};
        return Vector(j, *out, false);
    }

    bool Global(const FloatJson& j, GlobalState& out) {
        if (!ExpectObject(j)) return false;
        if (!Member(j, "gameTime", out.gameTime, &SaveReader::Float)) return false;
        if (!Member(j, "sceneName", out.sceneName, &SaveReader::NullableString)) return false;
        const FloatJson* f = Find(j, "factions");
        // With no summaries in the file the list in out stays as it is; only a real object
        // replaces it below.
        if (!f || f->is_null()) return true;
        Scope s(*this, "factions");
        if (!ExpectObject(*f)) return false;
        out.factions.clear();
        for (auto it = f->begin(); it != f->end(); ++it) {
            // The faction name joins the path, so a fault reads like
            // global.factions.Red.totalTroops.
            Scope member(*this, it.key());
            FactionSummary summary;
            if (!ExpectObject(it.value())) return false;
            if (!Member(it.value(), "totalTroops", summary.totalTroops, &SaveReader::Int))
                return false;
            if (!Member(it.value(), "controlledTiles", summary.controlledTiles, &SaveReader::Int))
                return false;
            out.factions.emplace_back(it.key(), summary);
        }
        return true;
    }

    bool Operation(const FloatJson& j, HexTileOperation& out) {
        if (!ExpectObject(j)) return false;
        // Int fills an int, not an enum, so the kind goes through a local. It starts from the
        // default, which stays when "type" is missing. A stored 1 becomes the kind numbered 1,
        // while 7 or -1 becomes Invalid and the rest of the save still loads.
        int type = static_cast<int>(out.type);
        if (!Member(j, "type", type, &SaveReader::Int)) return false;
        // An unknown kind is kept as one that no tile accepts.
        out.type = type >= 0 && type <= 2 ? static_cast<HexTile::OperationType>(type)
                                          : HexTile::OperationType::Invalid;
        SerializableVector3 target = out.targetPosition;
        if (!Member(j, "targetPosition", target, &SaveReader::ConvertedVector)) return false;
        out.targetPosition = target;
        return true;
    }

    bool Tile(const FloatJson& j, HexTileState& out) {
        if (!ExpectObject(j)) return false;
        // The && chain stops at the first member that fails, so later members are not read after a
        // fault.
        return Member(j, "position", out.position, &SaveReader::ConvertedVector) &&
               Member(j, "factionName", out.factionName, &SaveReader::NullableString) &&
               Member(j, "troops", out.troops, &SaveReader::Int) &&
               List(j, "operations", out.operations, &SaveReader::Operation) &&
               Member(j, "isUnderAttack", out.isUnderAttack, &SaveReader::Bool);
    }

    bool Player(const FloatJson& j, PlayerState& out) {
        if (!ExpectObject(j)) return false;
        return Member(j, "selectedTilePosition", out.selectedTilePosition,
                      &SaveReader::NullableVector) &&
               List(j, "pendingOperations", out.pendingOperations, &SaveReader::Operation);
    }

    bool AI(const FloatJson& j, AIState& out) {
        if (!ExpectObject(j)) return false;
        return Member(j, "factionName", out.factionName, &SaveReader::NullableString) &&
               List(j, "cachedEnemies", out.cachedEnemies, &SaveReader::ConvertedVector) &&
               List(j, "activeTargets", out.activeTargets, &SaveReader::ConvertedVector);
    }

    std::string _source;
    SaveJson::Vectors _vectors;
    // The segments from the root to the member being read. Only Scope changes it, so it is empty
    // again once Root has returned.
    std::vector<std::string> _path;
    // Empty means no fault so far. Fail never clears it, so a reader serves one read.
    std::string _error;
};

}  // namespace

Result<std::string> SaveJson::Write(const GameSaveData& data) {
    return JsonFile::Dump(SaveToJson(data), 2);
}

Result<std::optional<GameSaveData>> SaveJson::Read(std::string_view text,
                                                   const std::string& sourceName, Vectors vectors) {
    using R = Result<std::optional<GameSaveData>>;
    // Blank text and a bare null both give success without a record, so callers must test the
    // optional as well as the Result.
    if (IsBlank(text)) return R::Success(std::nullopt);
    auto parsed = JsonFile::ParseFloat(text, sourceName);
    if (!parsed) return R::Failure(parsed);
    if (parsed.Value().is_null()) return R::Success(std::nullopt);
    GameSaveData data;
    SaveReader reader(sourceName, vectors);
    if (!reader.Root(parsed.Value(), data)) return R::Failure(reader.Error());
    return R::Success(std::move(data));
}

}  // namespace zarvel
