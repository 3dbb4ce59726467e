/*
 * Turns random-map choices into words, labels, tile counts and prefab names, and reads their
 * KEY=VALUE text form back into settings. The lookups share one scheme: the enum's integer value
 * is the index into three-entry tables, so enum order and table order have to match.
 * ParseRandomMapChoices starts from the default settings, walks the text item by item and stops at
 * the first mistake with a message. RandomMapChoicesText writes the same words, so its output
 * parses back to equal settings while factions is within 1 to 5.
 */
#include "Game/RandomMap/RandomMapSettings.h"

#include <charconv>
#include <set>
#include <string_view>

#include "Platform/Language/Localization.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
constexpr const char* SIZE_WORDS[] = {"small", "medium", "large"};
const TextKey SIZE_LABELS[] = {TextKey("小"), TextKey("中"), TextKey("大")};
constexpr int SIZE_TILES[] = {30, 60, 120};
constexpr const char* DIFFICULTY_WORDS[] = {"easy", "normal", "hard"};
const TextKey DIFFICULTY_LABELS[] = {TextKey("简单"), TextKey("普通"), TextKey("困难")};
constexpr const char* DIFFICULTY_PREFABS[] = {"ComputerEasy", "ComputerNormal", "ComputerHard"};

// The result indexes the tables directly, so callers must pass one of the three named values.
int IndexOf(RandomMapSize size) {
    return static_cast<int>(size);
}
int IndexOf(RandomMapDifficulty difficulty) {
    return static_cast<int>(difficulty);
}

// The ptr test rejects trailing characters, as in "12x"; a sign or a leading space fails too, and
// a number above 4294967295 sets ec. A false return may still have written to out ("12x" leaves 12
// there), so use it only on true.
bool WholeNumber(std::string_view text, uint32_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* RandomMapNames::Of(RandomMapSize size) {
    return SIZE_WORDS[IndexOf(size)];
}
const char* RandomMapNames::Of(RandomMapDifficulty difficulty) {
    return DIFFICULTY_WORDS[IndexOf(difficulty)];
}
const char* RandomMapNames::Label(RandomMapSize size) {
    return SIZE_LABELS[IndexOf(size)].c_str();
}
const char* RandomMapNames::Label(RandomMapDifficulty difficulty) {
    return DIFFICULTY_LABELS[IndexOf(difficulty)].c_str();
}
int RandomMapNames::TileCount(RandomMapSize size) {
    return SIZE_TILES[IndexOf(size)];
}
const char* RandomMapNames::PresetPrefab(RandomMapDifficulty difficulty) {
    return DIFFICULTY_PREFABS[IndexOf(difficulty)];
}

// The match is exact and case-sensitive. "large" is found at index 2 and becomes Large; "Large"
// returns false and leaves out untouched.
bool RandomMapNames::Parse(const std::string& text, RandomMapSize& out) {
    for (int i = 0; i < 3; ++i)
        if (text == SIZE_WORDS[i]) {
            out = static_cast<RandomMapSize>(i);
            return true;
        }
    return false;
}

bool RandomMapNames::Parse(const std::string& text, RandomMapDifficulty& out) {
    for (int i = 0; i < 3; ++i)
        if (text == DIFFICULTY_WORDS[i]) {
            out = static_cast<RandomMapDifficulty>(i);
            return true;
        }
    return false;
}

Result<RandomMapSettings> ParseRandomMapChoices(const std::string& text) {
    using Parsed = Result<RandomMapSettings>;
    RandomMapSettings s;
    std::set<std::string> seen;
    std::string_view rest(text);
    // Without this test the loop would not run and empty text would succeed with the defaults.
    if (rest.empty())
        return Parsed::Failure("needs KEY=VALUE settings, such as size=medium,factions=3");
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // rest is empty both after the last item and after a trailing comma; the comma test tells
        // them apart, so "size=small," fails and "size=small" goes on.
        if (comma != std::string_view::npos && rest.empty())
            return Parsed::Failure("a key is missing after the last ','");
        if (item.empty()) return Parsed::Failure("an empty setting between two ','");
        const size_t eq = item.find('=');
        const std::string key(item.substr(0, eq));
        // Must come before the value is cut out: npos + 1 wraps to 0, so a bare "size" would
        // become its own value.
        if (eq == std::string_view::npos)
            return Parsed::Failure("'" + EchoValue(key) + "' needs a value (KEY=VALUE)");
        const std::string value(item.substr(eq + 1));
        // A repeated key fails even when both values agree.
        if (!seen.insert(key).second)
            return Parsed::Failure("key '" + EchoValue(key) + "' is given twice");
        if (key == "size") {
            if (!RandomMapNames::Parse(value, s.size))
                return Parsed::Failure("key 'size' needs small, medium or large, not '" +
                                       EchoValue(value) + "'");
        } else if (key == "factions") {
            uint32_t n = 0;
            // The range is tested while n is still unsigned, so 4000000000 is turned away before
            // the cast to int.
            if (!WholeNumber(value, n) || n < RandomMapSettings::MIN_FACTIONS ||
                n > RandomMapSettings::MAX_FACTIONS)
                return Parsed::Failure("key 'factions' needs a whole number from 1 to 5, not '" +
                                       EchoValue(value) + "'");
            s.factions = static_cast<int>(n);
        } else if (key == "difficulty") {
            if (!RandomMapNames::Parse(value, s.difficulty))
                return Parsed::Failure("key 'difficulty' needs easy, normal or hard, not '" +
                                       EchoValue(value) + "'");
        } else if (key == "map-seed") {
            if (!WholeNumber(value, s.mapSeed))
                return Parsed::Failure(
                    "key 'map-seed' needs a whole number from 0 to 4294967295, not '" +
                    EchoValue(value) + "'");
        } else {
            // Spaces are not trimmed, so "size =small" ends here with the key "size ".
            return Parsed::Failure("unknown key '" + EchoValue(key) +
                                   "' (size, factions, difficulty, map-seed)");
        }
    }
    return Parsed::Success(s);
}

// The default settings give "size=medium,factions=2,difficulty=normal,map-seed=1".
std::string RandomMapChoicesText(const RandomMapSettings& s) {
    return std::string("size=") + RandomMapNames::Of(s.size) +
           ",factions=" + std::to_string(s.factions) +
           ",difficulty=" + RandomMapNames::Of(s.difficulty) +
           ",map-seed=" + std::to_string(s.mapSeed);
}

}  // namespace zarvel
