/*
 * Keeps one random-map battle in one JSON file, the map choices and the battle side by side. Write
 * lets SaveJson turn the battle into text, parses that text again and nests it under "battle";
 * Parse goes the other way, dumping the nested object to text for SaveJson::Read. The battle
 * format is therefore decided in SaveJson alone. Read only adds the file access to Parse. Nothing
 * is remembered between calls, and a failure goes back to the caller as a Result without being
 * logged here.
 */
#include "Game/Save/RandomMapSave.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "Game/Save/SaveJson.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/JsonFile.h"

namespace zarvel {

std::string RandomMapSave::Path() {
    return DataDirectory::Combine(std::string(FILE_NAME) + ".json");
}

bool RandomMapSave::Exists() {
    return Files::Exists(Path());
}

Result<void> RandomMapSave::Delete() {
    // No file to remove counts as success, so a caller may delete without asking first.
    if (!Exists()) return Result<void>::Success();
    return Files::Delete(Path());
}

Result<void> RandomMapSave::Write(const RandomMapSettings& settings, const GameSaveData& battle) {
    auto battleText = SaveJson::Write(battle);
    if (!battleText) return Result<void>::Failure(battleText);
    auto battleJson = JsonFile::ParseFloat(battleText.Value(), FILE_NAME);
    if (!battleJson) return Result<void>::Failure(battleJson);
    FloatJson doc = FloatJson::object();
    doc["randomMap"] = FloatJson::object();
    doc["randomMap"]["size"] = RandomMapNames::Of(settings.size);
    doc["randomMap"]["factions"] = settings.factions;
    doc["randomMap"]["difficulty"] = RandomMapNames::Of(settings.difficulty);
    doc["randomMap"]["mapSeed"] = settings.mapSeed;
    doc["battle"] = std::move(battleJson.Value());
    return JsonFile::Write(Path(), doc);
}

Result<RandomMapSave::Contents> RandomMapSave::Read() {
    auto read = Files::ReadText(Path());
    if (!read) return Result<Contents>::Failure(read);
    return Parse(read.Value(), Path());
}

Result<RandomMapSave::Contents> RandomMapSave::Parse(const std::string& text,
                                                     const std::string& sourceName) {
    using R = Result<Contents>;
    auto parsed = JsonFile::ParseFloat(text, sourceName);
    if (!parsed) return R::Failure(parsed);
    const FloatJson& doc = parsed.Value();
    auto fail = [&](const std::string& member, const std::string& why) {
        return R::Failure(sourceName, member, why);
    };
    if (!doc.is_object()) return fail("(top)", "expected an object");
    auto choices = doc.find("randomMap");
    if (choices == doc.end() || !choices->is_object()) return fail("randomMap", "missing");
    RandomMapSettings s;
    // False for a missing member and for one that is not a string alike; out is written only on
    // success.
    auto text_of = [&](const char* key, std::string& out) {
        auto it = choices->find(key);
        if (it == choices->end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    std::string word;
    // The || matters: the word is parsed only when text_of has just filled it, so the word left
    // from another member is never used.
    if (!text_of("size", word) || !RandomMapNames::Parse(word, s.size))
        return fail("randomMap.size", "expected \"small\", \"medium\" or \"large\"");
    if (!text_of("difficulty", word) || !RandomMapNames::Parse(word, s.difficulty))
        return fail("randomMap.difficulty", "expected \"easy\", \"normal\" or \"hard\"");
    auto factions = choices->find("factions");
    // The type is tested before get, so 3.0 or "3" is refused. The range is tested in 64 bits
    // before the cast below: 4294967299 (2^32 + 3) cut to 32 bits first would pass as 3.
    if (factions == choices->end() || !factions->is_number_integer() ||
        factions->get<int64_t>() < RandomMapSettings::MIN_FACTIONS ||
        factions->get<int64_t>() > RandomMapSettings::MAX_FACTIONS)
        return fail("randomMap.factions", "expected a whole number from 1 to 5");
    s.factions = static_cast<int>(factions->get<int64_t>());
    auto seed = choices->find("mapSeed");
    // Tested in 64 bits as well, since -1 cast straight to uint32_t would become the valid seed
    // 4294967295.
    if (seed == choices->end() || !seed->is_number_integer() || seed->get<int64_t>() < 0 ||
        seed->get<int64_t>() > static_cast<int64_t>(UINT32_MAX))
        return fail("randomMap.mapSeed", "expected a whole number from 0 to 4294967295");
    s.mapSeed = static_cast<uint32_t>(seed->get<int64_t>());
    auto battleJson = doc.find("battle");
    if (battleJson == doc.end() || !battleJson->is_object()) return fail("battle", "missing");
    auto battleText = JsonFile::Dump(*battleJson, 2);
    if (!battleText) return R::Failure(battleText);
    // The longer source name shows in messages that the fault lies inside the nested battle, as
    // the member paths SaveJson reports start at that object.
    auto data =
        SaveJson::Read(battleText.Value(), sourceName + ": battle", SaveJson::Vectors::Converter);
    if (!data) return R::Failure(data);
    if (!data.Value()) return fail("battle", "empty");
    return R::Success({s, std::move(*data.Value())});
}

}  // namespace zarvel
