/*
 * Pins down the JSON text a battle save is turned into and what the reader accepts back. Written
 * and Read wrap the two directions of SaveJson: the tests on reading feed Read a hand-written text
 * and check either the data or the error message. The byte layout is compared as one literal, and
 * floats go through both directions and are compared by their bits. The rest covers missing, null,
 * wrongly typed, out-of-range and too deeply nested input. The tests share no state, so their
 * order does not matter.
 */
#include "Game/Save/SaveJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace zarvel {

using ::testing::HasSubstr;
using Op = HexTile::OperationType;

namespace {
// A failed write is reported as a non-fatal failure here and then returned as an empty text, so
// the caller goes on. Read takes an empty text for no save at all, not for an error, hence the
// check with its message has to happen here.
std::string Written(const GameSaveData& data) {
    auto text = SaveJson::Write(data);
    EXPECT_TRUE(text) << text.ErrorText();
    return text.ValueOr("");
}

// Folds two outcomes into nullopt: a text that is refused and a text that holds no save. A caller
// that must tell them apart passes error, which gets the message in the first case and an empty
// string in the second. It is overwritten on each call, so one string can serve several checks in
// a row.
std::optional<GameSaveData> Read(const std::string& text, std::string* error = nullptr,
                                 SaveJson::Vectors vectors = SaveJson::Vectors::Converter) {
    auto r = SaveJson::Read(text, "game_save.json", vectors);
    if (error) *error = r.ErrorText();
    return r.ValueOr(std::nullopt);
}

// Comparing bits instead of values tells -0.0 from 0.0, which == takes for equal. The memcpy reads
// the float's bytes without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A save with one tile, whose position is spliced in as text.
std::string OneTile(const std::string& position) {
    // The position goes in unchecked, so a test can leave out a component or add a foreign one.
    return R"({"global": {"sceneName": "Zarvel_01"}, "hexTiles": [{"position": )" + position +
           R"(, "troops": 4}]})";
}
}  // namespace

TEST(SaveJson, WritesEveryMemberInOrderWithNullsIndentAndLineFeeds) {
    GameSaveData data;
    data.global->gameTime = 12.5f;
    data.global->sceneName = "Zarvel_01";
    data.global->factions = {{"Player", {30, 2}}};
    // The two tiles take both forms of the optional parts: the first has an owner and an
    // operation, the second neither, which must come out as null and [] instead of being left out.
    data.hexTiles.push_back(
        {{0.0f, 86.6f, 0.0f}, "Player", 30, {{Op::Attack, {100, 0, 0}}}, false});
    data.hexTiles.push_back({{2.0f, -0.5f, 0.0f}, std::nullopt, 0, {}, true});
    data.aiStates.push_back({"EnemyRed", {{1, 2, 3}}, {}});
    const std::string text = Written(data);
    // The literal ends with a line feed after the last brace, and that one counts in the
    // comparison too. Whole floats keep a decimal part (100 becomes 100.0) while integers such as
    // troops have none, and 86.6f is written with the few digits that identify it, not with its
    // longer exact value.
    EXPECT_EQ(text, R"({
  "version": "1.2",
  "global": {
    "gameTime": 12.5,
    "sceneName": "Zarvel_01",
    "factions": {
      "Player": {
        "totalTroops": 30,
        "controlledTiles": 2
      }
    }
  },
  "hexTiles": [
    {
      "position": {
        "x": 0.0,
        "y": 86.6,
        "z": 0.0
      },
      "factionName": "Player",
      "troops": 30,
      "operations": [
        {
          "type": 0,
          "targetPosition": {
            "x": 100.0,
            "y": 0.0,
            "z": 0.0
          }
        }
      ],
      "isUnderAttack": false
    },
    {
      "position": {
        "x": 2.0,
        "y": -0.5,
        "z": 0.0
      },
      "factionName": null,
      "troops": 0,
      "operations": [],
      "isUnderAttack": true
    }
  ],
  "player": {
    "selectedTilePosition": null,
    "pendingOperations": []
  },
  "aiStates": [
    {
      "factionName": "EnemyRed",
      "cachedEnemies": [
        {
          "x": 1.0,
          "y": 2.0,
          "z": 3.0
        }
      ],
      "activeTargets": []
    }
  ]
}
)");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // EF BB BF is the UTF-8 byte order mark; the text has to start with the brace itself.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
}

TEST(SaveJson, PositionsReadBackBitForBit) {
    // The list holds fractions without an exact binary form, values near both ends of the float
    // range and the negative zero. 16777217 is 2^24 + 1, which no float can hold, so it is already
    // 16777216 when the array is built.
    const float values[] = {0.1f,        -0.1f,        86.6f,
                            1.0f / 3.0f, -123456.789f, 1e-30f,
                            3.4e38f,     -0.0f,        std::numeric_limits<float>::denorm_min(),
                            16777217.0f, 57.735027f};
    GameSaveData data;
    data.global->sceneName = "Zarvel_01";
    // Each value also travels with its sign flipped and halved, which makes three numbers per
    // entry. Half of the smallest denormal rounds to 0, and -0.0f flipped gives plain 0.0.
    for (float v : values)
        data.hexTiles.push_back({{v, -v, v * 0.5f}, "Player", 1, {}, false});
    auto back = Read(Written(data));
    ASSERT_TRUE(back);
    // This has to be an ASSERT: the loop below indexes the tiles read back by the length of
    // values.
    ASSERT_EQ(back->hexTiles.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        const auto& p = back->hexTiles[i].position;
        const auto& q = data.hexTiles[i].position;
        EXPECT_EQ(Bits(p.x), Bits(q.x)) << values[i];
        EXPECT_EQ(Bits(p.y), Bits(q.y)) << values[i];
        EXPECT_EQ(Bits(p.z), Bits(q.z)) << values[i];
    }
}

TEST(SaveJson, VectorRules) {
    // Whole numbers read as floats; "w" is ignored.
    auto a = Read(OneTile(R"({"x": 2, "y": 0, "z": 0, "w": 9})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->hexTiles[0].position, SerializableVector3(2.0f, 0.0f, 0.0f));

    // The converter needs every component, in positions, targets and list elements alike.
    std::string error;
    // The message gives the path down to the vector, with list indexes counted from 0, and then
    // the missing component.
    EXPECT_FALSE(Read(OneTile(R"({"x": 2, "y": 0})"), &error));
    EXPECT_THAT(error, HasSubstr("hexTiles[0].position: missing \"z\""));
    EXPECT_FALSE(Read(R"({"hexTiles": [{"operations": [{"type": 1, "targetPosition": {"x": 1,
        "z": 1}}]}]})",
                      &error));
    EXPECT_THAT(error, HasSubstr("hexTiles[0].operations[0].targetPosition: missing \"y\""));
    EXPECT_FALSE(Read(R"({"aiStates": [{"activeTargets": [{"y": 1, "z": 1}]}]})", &error));
    EXPECT_THAT(error, HasSubstr("aiStates[0].activeTargets[0]: missing \"x\""));

    // The selection is read field by field: a missing component is 0.
    auto s = Read(R"({"player": {"selectedTilePosition": {"x": 5, "y": 6}}})");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->player.selectedTilePosition);
    EXPECT_EQ(*s->player.selectedTilePosition, SerializableVector3(5, 6, 0));

    // The general-purpose reader has no converter: a missing component is 0 everywhere.
    auto plain = Read(OneTile(R"({"x": 2, "y": 3})"), nullptr, SaveJson::Vectors::PublicFields);
    // A position without z is what the converter refuses above; read by public fields the same gap
    // is no error.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->hexTiles[0].position, SerializableVector3(2, 3, 0));
}

TEST(SaveJson, MissingMembersKeepTheirInitialValuesAndUnknownOnesAreIgnored) {
    auto d = Read(R"({"extra": [1, {"a": 2}], "global": {"sceneName": "Zarvel_02"},
                      "hexTiles": [{}]})");
    ASSERT_TRUE(d);
    // The text has no version, so this one comes from the freshly built data, the same 1.2 that
    // the writer puts out.
    EXPECT_EQ(d->version, "1.2");
    EXPECT_EQ(d->global->sceneName, "Zarvel_02");
    EXPECT_EQ(d->global->gameTime, 0.0f);
    ASSERT_EQ(d->hexTiles.size(), 1u);
    EXPECT_EQ(d->hexTiles[0].troops, 0);
    EXPECT_FALSE(d->hexTiles[0].factionName);
    EXPECT_FALSE(d->player.selectedTilePosition);
    EXPECT_TRUE(d->aiStates.empty());

    // An empty object is a save, unlike an empty text: global is there with its initial values,
    // just without a scene name.
    auto empty = Read("{}");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->global);
    EXPECT_FALSE(empty->global->sceneName);
}

TEST(SaveJson, NullsAndEmptyTexts) {
    // These texts hold no save, which is not an error: no value comes back and the message stays
    // empty.
    for (const char* text : {"", "  \n", "null"}) {
        std::string error;
        EXPECT_FALSE(Read(text, &error)) << text;
        EXPECT_EQ(error, "") << text;
    }
    // For global an explicit null differs from a missing member: it takes the object away, where a
    // missing one leaves the initial object in place. Null lists come back empty.
    auto d = Read(R"({"global": null, "hexTiles": null, "player": null, "aiStates": null})");
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->global);
    EXPECT_TRUE(d->hexTiles.empty());
    EXPECT_FALSE(d->player.selectedTilePosition);
}

TEST(SaveJson, NumbersAreChecked) {
    // Both limits of int are accepted, and so is a decimal spelling if the number is whole: 7.0 is
    // read as 7. An unknown operation type such as 9 does not fail the load but becomes Invalid.
    auto ok = Read(R"({"hexTiles": [{"troops": 2147483647}, {"troops": -5}, {"troops": 7.0},
                       {"troops": -2147483648},
                       {"operations": [{"type": 9, "targetPosition": {"x":0,"y":0,"z":0}}]}],
                       "global": {"factions": {"A": {"totalTroops": 2147483647}}}})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->hexTiles[0].troops, std::numeric_limits<int>::max());
    EXPECT_EQ(ok->hexTiles[1].troops, -5);  // the restore reads it as 0
    EXPECT_EQ(ok->hexTiles[2].troops, 7);
    EXPECT_EQ(ok->hexTiles[3].troops, std::numeric_limits<int>::min());
    EXPECT_EQ(ok->hexTiles[4].operations[0].type, Op::Invalid);
    EXPECT_EQ(ok->global->factions[0].second.totalTroops, std::numeric_limits<int>::max());

    // A whole number the member cannot hold fails the whole load, naming the member.
    for (const char* troops : {"2147483648", "-2147483649", "99999999999", "1e30", "3.4e38",
                               "18446744073709551615", "18446744073709551616", "2.5"}) {
        std::string error;
        EXPECT_FALSE(Read(std::string(R"({"hexTiles": [{}, {"troops": )") + troops + "}]}", &error))
            << troops;
        EXPECT_THAT(error, HasSubstr("game_save.json\": hexTiles[1].troops: expected a whole "
                                     "number from -2147483648 to 2147483647, found "))
            << troops;
    }
    std::string error;
    EXPECT_FALSE(Read(R"({"global": {"factions": {"A": {"controlledTiles": 1e10}}}})", &error));
    EXPECT_THAT(error, HasSubstr("global.factions.A.controlledTiles: expected a whole number"));
    // 1e39 is beyond the largest float, about 3.4e38, and is refused as a number. 1e30 above is a
    // valid float and gets as far as the check of the member, hence the different message.
    EXPECT_FALSE(Read(R"({"hexTiles": [{"troops": 1e39}]})", &error));
    EXPECT_THAT(error, HasSubstr("number 1e39 is out of range"));

    struct Case {
        const char* text;
        const char* error;
    };
    // Each text is paired with a part of its message. JSON has no NaN, so that text is refused as
    // invalid JSON, like the array that is cut off.
    for (Case c : {
             Case{R"({"hexTiles": [{"troops": 2.5}]})", "hexTiles[0].troops: expected a whole"},
             Case{R"({"hexTiles": [{"troops": "5"}]})", "hexTiles[0].troops: expected a whole"},
             Case{R"({"hexTiles": {"a": 1}})", "hexTiles: expected an array, found object"},
             Case{R"({"hexTiles": [null]})", "hexTiles[0]: expected an object, found null"},
             Case{R"({"hexTiles": [{"position": {"x": 1e39, "y": 0, "z": 0}}]})", "out of range"},
             Case{R"({"hexTiles": [{"isUnderAttack": 1}]})", "isUnderAttack: expected true"},
             Case{R"({"global": {"sceneName": 5}})", "global.sceneName: expected a string"},
             Case{R"({"global": {"factions": [1]}})", "global.factions: expected an object"},
             Case{R"({"player": {"selectedTilePosition": [1, 2, 3]}})", "expected an object"},
             Case{R"({"hexTiles": [{"position": {"x": NaN}}]})", "invalid JSON"},
             Case{R"({"hexTiles": [)", "invalid JSON"},
             Case{"[1, 2]", "expected an object, found array"},
         }) {
        std::string error;
        EXPECT_FALSE(Read(c.text, &error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.text;
        EXPECT_THAT(error, HasSubstr("game_save.json")) << c.text;
    }
}

TEST(SaveJson, DeepNestingIsRefusedWhileParsing) {
    // The outer object is level 1 and takes 10 columns up to the first bracket. The bracket in
    // column 11 is therefore level 2, and column 266 holds level 257, the first one over the
    // limit. The reader stops there instead of following all 100000 levels down.
    std::string deep = R"({"extra": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string error;
    EXPECT_FALSE(Read(deep, &error));
    EXPECT_THAT(error, HasSubstr("line 1, column 266: arrays and objects nest deeper than 256 "
                                 "levels"));
    // Brackets inside strings do not count.
    auto ok = Read(
        R"({"global": {"sceneName": "Zarvel_[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"["}})");
    // The name contains an escaped quote with one more bracket after it; both still belong to the
    // string.
    ASSERT_TRUE(ok);
}

TEST(SaveJson, NamesThatAreNotUtf8CannotBeWritten) {
    GameSaveData data;
    // The byte FF occurs in no valid UTF-8 text. Write has to return a failure here, not a text
    // with the broken name in it.
    data.global->sceneName = std::string("Zarvel_\xFF");
    EXPECT_FALSE(SaveJson::Write(data));
}

}  // namespace zarvel
