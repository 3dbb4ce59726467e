/*
 * Records a battle as per-faction series that share one time axis. Update first has Observe
 * compare tile owners and troop totals with what it remembers, then takes the samples that have
 * fallen due. The troops and tiles vectors of a series must stay as long as _times, so late
 * factions are padded, Sample appends to every series and Thin halves them together. Launch counts
 * gather in a separate engine service, from which Observe copies them.
 */
#include "Game/Over/BattleHistory.h"

#include <algorithm>
#include <cmath>

#include "Game/Core/HexTile.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Time.h"

namespace zarvel {

void PacketTally::Count(const FactionConfig* faction) {
    if (Engine* engine = Engine::TryCurrent()) ++engine->Service<PacketTally>().sent[faction];
}

void BattleHistory::Describe(FieldTable<BattleHistory>&) {}

BattleHistory* BattleHistory::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<BattleHistory>() : nullptr;
}

const BattleHistory::FactionSeries* BattleHistory::SeriesOf(const FactionConfig* faction) const {
    for (const FactionSeries& s : _factions)
        if (s.faction.Get() == faction) return &s;
    return nullptr;
}

double BattleHistory::BattleTime() const {
    const AdvancedVictoryManager* victory = AdvancedVictoryManager::Instance.Get();
    if (victory && victory->IsGameEnded()) return victory->EndTime();
    return Time::time();
}

void BattleHistory::Update() {
    Observe();
    // Game time: a pause or the end of the game stops the samples with the battle.
    const double now = Time::time();
    // The small slack accepts a clock that lands a hair below the due second. The loop catches up
    // after a long frame: with _nextSample at 3 and now at 5.2 it samples for 3, 4 and 5, all from
    // the present tiles, and leaves 6 as the next.
    while (now + 1e-9 >= _nextSample) {
        Sample(_nextSample);
        _nextSample += SAMPLE_SECONDS;
    }
}

// The reference points into _factions and may dangle once another call adds a faction, so use it
// at once. The faction must not be null.
BattleHistory::FactionSeries& BattleHistory::SeriesFor(FactionConfig* faction) {
    for (FactionSeries& s : _factions)
        if (s.faction.Get() == faction) return s;
    FactionSeries s;
    s.faction = faction;
    s.name = faction->GetName();
    s.displayName = faction->factionName;
    s.color = faction->DisplayColor();
    // A faction that joins late held nothing before.
    s.troops.assign(_times.size(), 0);
    // With 40 samples kept, a new series starts with 40 zeros, so index i means _times[i] in it
    // too.
    s.tiles.assign(_times.size(), 0);
    _factions.push_back(std::move(s));
    return _factions.back();
}

namespace {
// Enabled tiles in creation order, so that factions appear in the order of their first tile
// and nothing depends on hashing.
std::vector<std::pair<int32_t, HexTile*>> TilesInOrder() {
    std::vector<std::pair<int32_t, HexTile*>> tiles;
    for (HexTile* tile : HexTile::ActiveTiles())
        if (tile && tile->Faction()) tiles.emplace_back(tile->GetInstanceID(), tile);
    return tiles;
}
}  // namespace

void BattleHistory::Observe() {
    std::unordered_map<const FactionConfig*, int64_t> troops;
    for (const auto& [id, tile] : TilesInOrder()) {
        FactionConfig* owner = tile->Faction();
        SeriesFor(owner);
        troops[owner] += tile->CurrentTroops();
        // A tile seen for the first time is only remembered and counts as no capture. When a known
        // tile goes from one faction to another, the new one gains a capture, the old one a loss,
        // and the stored owner changes so that it counts once. A tile that changes hands and
        // returns between two calls goes unnoticed.
        auto [it, added] = _owners.try_emplace(id, owner);
        if (added || it->second == owner) continue;
        SeriesFor(owner).tilesCaptured++;
        for (FactionSeries& s : _factions)
            if (s.faction.Get() == it->second) s.tilesLost++;
        it->second = owner;
    }
    Engine* engine = Engine::TryCurrent();
    const PacketTally* tally = engine ? engine->FindService<PacketTally>() : nullptr;
    for (FactionSeries& s : _factions) {
        s.peakTroops = std::max(s.peakTroops, troops[s.faction.Get()]);
        if (!tally) continue;
        const auto it = tally->sent.find(s.faction.Get());
        // The tally is a running total, so it replaces the old value; adding it would count
        // packets again each frame.
        if (it != tally->sent.end()) s.packetsSent = it->second;
    }
}

void BattleHistory::Sample(double time) {
    // Skipped samples are numbered too, which keeps the index in step with the clock whatever the
    // stride.
    const int64_t index = _samples++;
    if (index % _stride != 0) return;
    if (_times.size() >= MAX_POINTS) {
        Thin();
        // Thin has doubled _stride, so the index is tested again. With 3600 points at stride 1,
        // index 3600 arrives, samples 0, 2 up to 3598 stay, and 3600 fits stride 2 and is kept.
        if (index % _stride != 0) return;
    }
    std::unordered_map<const FactionConfig*, std::pair<int64_t, int32_t>> totals;
    for (const auto& [id, tile] : TilesInOrder()) {
        // Any new series must exist before _times grows: it is padded to the old length here and
        // gets its entry for this sample below.
        SeriesFor(tile->Faction());
        auto& t = totals[tile->Faction()];
        t.first += tile->CurrentTroops();
        t.second += 1;
    }
    _times.push_back(time);
    for (FactionSeries& s : _factions) {
        const auto it = totals.find(s.faction.Get());
        const int64_t troops = it == totals.end() ? 0 : it->second.first;
        s.troops.push_back(troops);
        s.tiles.push_back(it == totals.end() ? 0 : it->second.second);
        s.peakTroops = std::max(s.peakTroops, troops);
    }
}

// Every other kept sample goes; the first stays, so the spacing doubles from the start.
void BattleHistory::Thin() {
    auto halve = [](auto& v) {
        // Compacts in place, since the write position never passes the read position; five entries
        // keep those at 0, 2 and 4.
        size_t kept = 0;
        for (size_t i = 0; i < v.size(); i += 2)
            v[kept++] = v[i];
        v.resize(kept);
    };
    halve(_times);
    for (FactionSeries& s : _factions) {
        halve(s.troops);
        halve(s.tiles);
    }
    _stride *= 2;
}

nlohmann::ordered_json BattleHistory::ToJson() const {
    using Json = nlohmann::ordered_json;
    Json root;
    root["battleTime"] = std::round(BattleTime() * 1000.0) / 1000.0;
    root["interval"] = Interval();
    Json times = Json::array();
    for (double t : _times)
        times.push_back(std::round(t * 1000.0) / 1000.0);
    root["times"] = std::move(times);
    Json factions = Json::array();
    for (const FactionSeries& s : _factions)
        factions.push_back({{"name", s.name},
                            {"color", "#" + s.color.ToHexRGB()},
                            {"troops", s.troops},
                            {"tiles", s.tiles},
                            {"peakTroops", s.peakTroops},
                            {"tilesCaptured", s.tilesCaptured},
                            {"tilesLost", s.tilesLost},
                            {"packetsSent", s.packetsSent}});
    root["factions"] = std::move(factions);
    return root;
}

}  // namespace zarvel
