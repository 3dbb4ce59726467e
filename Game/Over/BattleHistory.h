#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "Game/FactionConfig.h"
#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;
class Engine;

// Packets launched per faction in this run, counted by the tiles as they launch them.
struct PacketTally {
    std::unordered_map<const FactionConfig*, int64_t> sent;
    static void Count(const FactionConfig* faction);
};

// How the battle went, for the battle report and the headless summary: each faction's troops
// and tiles once per game second, and what happened between the samples (captures, losses, the
// peak of troops, packets sent). Memory stays bounded: past MAX_POINTS samples every other one
// is dropped and the spacing doubles, so the kept samples stay evenly spread over the battle.
class BattleHistory final : public Component {
public:
    static constexpr size_t MAX_POINTS = 3600;
    static constexpr double SAMPLE_SECONDS = 1.0;

    struct FactionSeries {
        Ref<FactionConfig> faction;
        std::string name;         // the asset name, as in the summary
        std::string displayName;  // factionName
        Color color;
        std::vector<int64_t> troops;
        std::vector<int32_t> tiles;
        int64_t peakTroops = 0;
        int32_t tilesCaptured = 0;
        int32_t tilesLost = 0;
        int64_t packetsSent = 0;
    };

    static void Describe(FieldTable<BattleHistory>& t);
    // The level's history, when it has one.
    static BattleHistory* Find();

    const std::vector<double>& Times() const { return _times; }
    const std::vector<FactionSeries>& Factions() const { return _factions; }
    const FactionSeries* SeriesOf(const FactionConfig* faction) const;
    // Seconds between two kept samples: 1, then 2, 4... as the battle grows long.
    double Interval() const { return SAMPLE_SECONDS * static_cast<double>(_stride); }
    // Game time of the battle: up to its end when it has ended.
    double BattleTime() const;
    // The history as the summary's "history" member.
    nlohmann::ordered_json ToJson() const;

    // Takes one sample at this game time (the per-second clock calls it; tests may too).
    void Sample(double time);
    // Notes captures, losses, peaks and packets since the last call (every frame).
    void Observe();

protected:
    void Update() override;

private:
    FactionSeries& SeriesFor(FactionConfig* faction);
    void Thin();

    std::vector<double> _times;
    std::vector<FactionSeries> _factions;
    std::unordered_map<int32_t, const FactionConfig*> _owners;  // tile instance ID → owner
    int64_t _samples = 0;  // every second's sample so far, kept or not
    int64_t _stride = 1;   // every how many samples one is kept
    double _nextSample = 0.0;
};

}  // namespace zarvel
