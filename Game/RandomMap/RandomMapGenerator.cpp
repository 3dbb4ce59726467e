#include "Game/RandomMap/RandomMapGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <utility>

namespace zarvel {

namespace {
// The draws of the map, the same on every standard library: the engine's raw Mersenne Twister
// output, mapped by our own arithmetic rather than by a library distribution.
class MapRandom {
public:
    explicit MapRandom(uint32_t seed) : _mt(seed) {}
    // Uniform in [0, n).
    int Below(int n) {
        return static_cast<int>((static_cast<uint64_t>(_mt()) * static_cast<uint64_t>(n)) >> 32);
    }
    // Uniform in [lo, hi].
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    std::mt19937 _mt;
};

// Axial hex coordinates: q along a row, r the row (up). Neighbours in a fixed order.
using Cell = std::pair<int, int>;  // (q, r)
constexpr Cell DIRECTIONS[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};

Cell Add(Cell a, Cell d) {
    return {a.first + d.first, a.second + d.second};
}

// A square of cells around the origin, wide enough for any blob of `reach` cells, for looking
// cells up without a search.
class CellGrid {
public:
    explicit CellGrid(int reach) : _reach(reach + 1), _side(2 * (reach + 1) + 1) {
        _slots.assign(static_cast<size_t>(_side) * _side, -1);
    }
    int& At(Cell c) {
        return _slots[static_cast<size_t>(c.second + _reach) * _side + (c.first + _reach)];
    }
    bool Holds(Cell c) const { return std::abs(c.first) <= _reach && std::abs(c.second) <= _reach; }

private:
    int _reach;
    int _side;
    std::vector<int> _slots;
};

// A connected blob of cells grown from one cell: each new cell is drawn from the cells beside
// the blob, weighted by the square of its neighbours inside, so the blob stays compact with
// ragged coasts and the odd bay.
std::vector<Cell> GrowShape(int count, MapRandom& random) {
    constexpr int OUTSIDE = -1, FRONTIER = 0, INSIDE = 1;
    CellGrid state(count);
    std::vector<Cell> blob{{0, 0}};
    std::vector<Cell> frontier;
    state.At({0, 0}) = INSIDE;
    auto addFrontier = [&](Cell c) {
        for (Cell d : DIRECTIONS) {
            const Cell n = Add(c, d);
            if (state.At(n) != OUTSIDE) continue;
            state.At(n) = FRONTIER;
            frontier.push_back(n);
        }
    };
    addFrontier({0, 0});
    std::vector<int> weights;
    while (static_cast<int>(blob.size()) < count) {
        weights.assign(frontier.size(), 0);
        int total = 0;
        for (size_t i = 0; i < frontier.size(); ++i) {
            int neighbours = 0;
            for (Cell d : DIRECTIONS)
                if (state.At(Add(frontier[i], d)) == INSIDE) ++neighbours;
            weights[i] = neighbours * neighbours;
            total += weights[i];
        }
        int pick = random.Below(total);
        size_t chosen = 0;
        while (pick >= weights[chosen]) {
            pick -= weights[chosen];
            ++chosen;
        }
        const Cell c = frontier[chosen];
        frontier.erase(frontier.begin() + static_cast<std::ptrdiff_t>(chosen));
        state.At(c) = INSIDE;
        blob.push_back(c);
        addFrontier(c);
    }
    return blob;
}

// Steps between every two cells of a map, walking from tile to neighbouring tile (-1: no way),
// and per cell the sum of its steps to all others and the cells within two steps of it, so the
// fairness of a choice of starts costs only the starts' steps to each other.
struct Steps {
    int n = 0;
    std::vector<int> dist;  // n × n
    std::vector<long> sum;
    std::vector<int> near;
    bool connected = true;
    int At(int a, int b) const { return dist[static_cast<size_t>(a) * n + b]; }
};

Steps Distances(const std::vector<Cell>& cells) {
    Steps st;
    st.n = static_cast<int>(cells.size());
    int reach = 0;
    for (Cell c : cells)
        reach = std::max({reach, std::abs(c.first), std::abs(c.second)});
    CellGrid index(reach);
    for (int i = 0; i < st.n; ++i)
        index.At(cells[i]) = i;
    st.dist.assign(static_cast<size_t>(st.n) * st.n, -1);
    st.sum.assign(st.n, 0);
    st.near.assign(st.n, 0);
    std::vector<int> queue;
    for (int s = 0; s < st.n; ++s) {
        int* d = &st.dist[static_cast<size_t>(s) * st.n];
        d[s] = 0;
        queue.assign(1, s);
        for (size_t head = 0; head < queue.size(); ++head) {
            const int at = queue[head];
            for (Cell dir : DIRECTIONS) {
                const Cell c = Add(cells[at], dir);
                if (!index.Holds(c)) continue;
                const int next = index.At(c);
                if (next < 0 || d[next] >= 0) continue;
                d[next] = d[at] + 1;
                queue.push_back(next);
            }
        }
        for (int t = 0; t < st.n; ++t) {
            if (d[t] < 0) st.connected = false;
            st.sum[s] += d[t] < 0 ? st.n : d[t];  // an unreachable tile is as far as can be
            if (t != s && d[t] >= 0 && d[t] <= 2) ++st.near[s];
        }
    }
    return st;
}

// Into f, whose lists keep their room: the start search asks this thousands of times.
void FillFairness(const Steps& st, const std::vector<int>& starts, RandomMapFairness& f) {
    f.meanDistance.clear();
    f.nearNeutrals.clear();
    const int sides = static_cast<int>(starts.size());
    const int neutrals = st.n - sides;
    f.closestStarts = st.n;
    for (int a = 0; a < sides; ++a) {
        long sum = st.sum[starts[a]];
        int near = st.near[starts[a]];
        for (int b = 0; b < sides; ++b) {
            if (b == a) continue;
            const int d = st.At(starts[a], starts[b]);
            sum -= d < 0 ? st.n : d;
            if (d >= 0 && d <= 2) --near;
            if (b > a) f.closestStarts = std::min(f.closestStarts, d < 0 ? st.n : d);
        }
        f.meanDistance.push_back(neutrals > 0 ? static_cast<double>(sum) / neutrals : 0.0);
        f.nearNeutrals.push_back(near);
    }
}

RandomMapFairness Fairness(const Steps& st, const std::vector<int>& starts) {
    RandomMapFairness f;
    FillFairness(st, starts, f);
    return f;
}

// The two measures of fairness as shares of their tolerances: both at most 1 is fair.
struct Spread {
    double distance = 0.0;
    double near = 0.0;
};

Spread SpreadOf(const RandomMapFairness& f) {
    Spread s;
    if (f.meanDistance.empty()) return s;
    const auto [lo, hi] = std::minmax_element(f.meanDistance.begin(), f.meanDistance.end());
    double mean = 0.0;
    for (double d : f.meanDistance)
        mean += d;
    mean /= static_cast<double>(f.meanDistance.size());
    const auto [nearLo, nearHi] = std::minmax_element(f.nearNeutrals.begin(), f.nearNeutrals.end());
    s.distance = mean > 0 ? (*hi - *lo) / (mean * RandomMapGenerator::DISTANCE_TOLERANCE) : 0.0;
    s.near = static_cast<double>(*nearHi - *nearLo) / RandomMapGenerator::NEAR_TOLERANCE;
    return s;
}

bool IsFair(const RandomMapFairness& f, int minSteps) {
    const Spread s = SpreadOf(f);
    return f.closestStarts >= minSteps && s.distance <= 1.0 && s.near <= 1.0;
}

// What the start search lowers: both spreads, and starts too close together far more.
double Unfairness(const RandomMapFairness& f, int minSteps) {
    const Spread s = SpreadOf(f);
    const double crowding = f.closestStarts < minSteps ? 10.0 * (minSteps - f.closestStarts) : 0.0;
    return std::max(s.distance, 1.0) + std::max(s.near, 1.0) + crowding;
}

// Starts spread out by a randomised farthest-first choice, then moved one at a time to the
// tile (anywhere on the map) that makes the sides most alike, until they are fair or no move
// helps.
std::vector<int> ChooseStarts(const Steps& dist, int sides, int minSteps, MapRandom& random) {
    const int n = dist.n;
    std::vector<int> starts{random.Below(n)};
    while (static_cast<int>(starts.size()) < sides) {
        // The tiles farthest from every start so far, and one of the three best among them.
        std::vector<std::pair<int, int>> ranked;  // (-closest start, tile)
        for (int t = 0; t < n; ++t) {
            int closest = n;
            for (int s : starts)
                closest = std::min(closest, dist.At(s, t));
            if (closest > 0) ranked.push_back({-closest, t});
        }
        std::sort(ranked.begin(), ranked.end());
        const int pool = std::min<int>(3, static_cast<int>(ranked.size()));
        starts.push_back(ranked[random.Below(pool)].second);
    }
    RandomMapFairness f;
    FillFairness(dist, starts, f);
    double score = Unfairness(f, minSteps);
    for (int round = 0; round < 40 && !IsFair(f, minSteps); ++round) {
        double best = score;
        std::pair<int, int> move{-1, -1};  // (side, tile)
        const bool crowded = f.closestStarts < minSteps;
        for (int side = 0; side < sides; ++side) {
            const int from = starts[side];
            for (int t = 0; t < n; ++t) {
                if (std::find(starts.begin(), starts.end(), t) != starts.end()) continue;
                // A tile crowding another start is never better, unless the starts are crowded
                // already.
                if (!crowded) {
                    bool crowds = false;
                    for (int other = 0; other < sides && !crowds; ++other)
                        crowds = other != side && dist.At(t, starts[other]) < minSteps;
                    if (crowds) continue;
                }
                starts[side] = t;
                FillFairness(dist, starts, f);
                const double s = Unfairness(f, minSteps);
                if (s < best - 1e-12) {
                    best = s;
                    move = {side, t};
                }
            }
            starts[side] = from;
        }
        if (move.first < 0) break;
        starts[move.first] = move.second;
        score = best;
        FillFairness(dist, starts, f);
    }
    return starts;
}

// Starts farther apart the more room each side has: about the radius of a side's share.
int MinStartSteps(int tiles, int sides) {
    const int steps = static_cast<int>(std::sqrt(static_cast<double>(tiles) / sides));
    return std::clamp(steps, RandomMapGenerator::MIN_START_STEPS,
                      RandomMapGenerator::MAX_START_STEPS);
}

std::vector<Cell> CellsOf(const RandomMap& map) {
    std::vector<Cell> cells;
    cells.reserve(map.tiles.size());
    for (const RandomMapTile& t : map.tiles) {
        // Back from the level tools' rows and columns to axial coordinates.
        const int q = t.col - (t.row - (t.row & 1)) / 2;
        cells.push_back({q, t.row});
    }
    return cells;
}

std::string Number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

namespace RandomMapGenerator {
constexpr int MAX_SHAPES = 256;

RandomMap Generate(const RandomMapSettings& settings) {
    RandomMap map;
    map.settings = settings;
    map.settings.factions = std::clamp(settings.factions, RandomMapSettings::MIN_FACTIONS,
                                       RandomMapSettings::MAX_FACTIONS);
    const int count = RandomMapNames::TileCount(settings.size);
    const int sides = map.settings.factions + 1;
    const int minSteps = MinStartSteps(count, sides);
    MapRandom random(settings.mapSeed);

    // Shapes are drawn until one gives fair starts. The hardest case, six sides on 30 tiles,
    // needs 9 shapes on average and one in 3,000 seeds more than 64; the bound is far beyond
    // that, and should no shape do, the fairest is kept (Check would say so).
    std::vector<Cell> cells;
    std::vector<int> starts;
    double bestScore = 0.0;
    bool fair = false;
    for (int shape = 0; shape < MAX_SHAPES; ++shape) {
        std::vector<Cell> blob = GrowShape(count, random);
        const auto dist = Distances(blob);
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::vector<int> s = ChooseStarts(dist, sides, minSteps, random);
            const RandomMapFairness f = Fairness(dist, s);
            const double score = Unfairness(f, minSteps);
            if (cells.empty() || score < bestScore) {
                cells = blob;
                starts = s;
                bestScore = score;
                fair = IsFair(f, minSteps);
            }
            if (fair) break;
        }
        if (fair) break;
    }

    // Rows from 0 at the bottom: a move of the whole map in axial coordinates, after which
    // the level tools' rows and columns (odd rows shifted right) follow.
    int minRow = cells.front().second;
    for (Cell c : cells)
        minRow = std::min(minRow, c.second);
    auto columnOf = [minRow](Cell c) {
        const int r = c.second - minRow;
        return c.first + (r - (r & 1)) / 2;
    };
    int minCol = columnOf(cells.front());
    for (Cell c : cells)
        minCol = std::min(minCol, columnOf(c));
    std::vector<int> sideOf(cells.size(), RandomMapTile::NEUTRAL);
    for (size_t i = 0; i < starts.size(); ++i)
        sideOf[starts[i]] = static_cast<int>(i);
    const auto dist = Distances(cells);
    map.tiles.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell c = cells[i];
        RandomMapTile t;
        t.row = c.second - minRow;
        t.col = columnOf(c) - minCol;
        t.side = sideOf[i];
        t.troops = random.Between(MIN_NEUTRAL_TROOPS, MAX_NEUTRAL_TROOPS);
        map.tiles.push_back(t);
    }
    // Every start's first neighbours are alike, so the first captures cost each side the same.
    for (size_t i = 0; i < cells.size(); ++i) {
        if (sideOf[i] != RandomMapTile::NEUTRAL) {
            map.tiles[i].troops = START_TROOPS;
            continue;
        }
        for (int s : starts)
            if (dist.At(s, static_cast<int>(i)) == 1)
                map.tiles[i].troops = (MIN_NEUTRAL_TROOPS + MAX_NEUTRAL_TROOPS) / 2;
    }
    // Tiles in reading order (top row first, left to right), as a level's map lists them.
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const RandomMapTile &x = map.tiles[a], &y = map.tiles[b];
        return x.row != y.row ? x.row > y.row : x.col < y.col;
    });
    std::vector<RandomMapTile> sorted;
    std::vector<int> newIndex(cells.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(map.tiles[order[i]]);
        newIndex[order[i]] = static_cast<int>(i);
    }
    map.tiles = std::move(sorted);
    for (int s : starts)
        map.starts.push_back(newIndex[s]);
    return map;
}

RandomMapFairness FairnessOf(const RandomMap& map) {
    return Fairness(Distances(CellsOf(map)), map.starts);
}

std::string Check(const RandomMap& map) {
    const int count = RandomMapNames::TileCount(map.settings.size);
    if (static_cast<int>(map.tiles.size()) != count)
        return "the map has " + std::to_string(map.tiles.size()) + " tiles, not " +
               std::to_string(count);
    const std::vector<Cell> cells = CellsOf(map);
    std::map<Cell, int> seen;
    for (const Cell& c : cells)
        if (++seen[c] > 1) return "two tiles share a cell";
    const Steps dist = Distances(cells);
    if (!dist.connected) return "the tiles are not connected";
    const int sides = map.settings.factions + 1;
    if (static_cast<int>(map.starts.size()) != sides) return "not one start per side";
    for (size_t t = 0; t < map.tiles.size(); ++t) {
        const int side = map.tiles[t].side;
        if (side == RandomMapTile::NEUTRAL) continue;
        if (side < 0 || side >= sides || map.starts[side] != static_cast<int>(t))
            return "a side owns a tile that is not its start";
    }
    const RandomMapFairness f = Fairness(dist, map.starts);
    const int minSteps = MinStartSteps(count, sides);
    if (f.closestStarts < minSteps)
        return "two starts are " + std::to_string(f.closestStarts) + " steps apart";
    if (!IsFair(f, minSteps)) return "the starts are not fair";
    return {};
}

float WorldX(const RandomMapTile& tile) {
    return static_cast<float>(tile.col) * COLUMN_WIDTH + ((tile.row & 1) ? COLUMN_WIDTH / 2 : 0.0f);
}

float WorldY(const RandomMapTile& tile) {
    return static_cast<float>(std::round(tile.row * ROW_HEIGHT * 1000.0) / 1000.0);
}

std::string FactionOf(int side) {
    static const char* const COMPUTERS[] = {"EnemyRed", "EnemyPurple", "EnemyOrange", "EnemyTeal",
                                            "EnemyPink"};
    if (side == RandomMapTile::NEUTRAL) return "Factions/Neutral";
    if (side == 0) return "Factions/Player";
    return std::string("Factions/") + COMPUTERS[(side - 1) % 5];
}

std::string SceneText(const RandomMap& map) {
    // The camera as the level tools frame a map: the game frames the whole map at the start in
    // the screen's largest rectangle free of panels (below the dashboard and the condition list,
    // about half the height), so the largest size leaves that room with 10 % to spare, and the
    // bounds hold that view with room to pan every tile clear of the panels.
    constexpr double MIN_ORTHO = 360.0, DEFAULT_MAX_ORTHO = 440.0;
    constexpr double TILE_HALF_WIDTH = 56.0, TILE_HALF_HEIGHT = 64.0;
    constexpr double FREE_HEIGHT = 0.48, FREE_WIDTH_4_3 = 0.98 * 4.0 / 3.0, WIDEST = 16.0 / 9.0;
    double loX = 1e9, hiX = -1e9, loY = 1e9, hiY = -1e9;
    for (const RandomMapTile& t : map.tiles) {
        loX = std::min(loX, static_cast<double>(WorldX(t)));
        hiX = std::max(hiX, static_cast<double>(WorldX(t)));
        loY = std::min(loY, static_cast<double>(WorldY(t)));
        hiY = std::max(hiY, static_cast<double>(WorldY(t)));
    }
    loX -= TILE_HALF_WIDTH;
    hiX += TILE_HALF_WIDTH;
    loY -= TILE_HALF_HEIGHT;
    hiY += TILE_HALF_HEIGHT;
    const double w = hiX - loX, h = hiY - loY;
    const double need = 1.1 * std::max(h / (2 * FREE_HEIGHT), w / (2 * FREE_WIDTH_4_3));
    const double maxOrtho = std::max(DEFAULT_MAX_ORTHO, std::ceil(need / 10) * 10);
    const double cx = (loX + hiX) / 2, cy = (loY + hiY) / 2;
    const double halfBoundW = std::max(maxOrtho * (WIDEST + 0.5), w / 2 + maxOrtho);
    const double halfBoundH = std::max(maxOrtho * 1.5, h / 2 + maxOrtho * 0.5);
    const double boundLoX = std::floor(cx - halfBoundW), boundLoY = std::floor(cy - halfBoundH);
    const double boundHiX = std::ceil(cx + halfBoundW), boundHiY = std::ceil(cy + halfBoundH);
    // The camera stands on the player's home until the game frames the map.
    const RandomMapTile& home = map.tiles[map.starts[0]];
    const double halfW = MIN_ORTHO * WIDEST, halfH = MIN_ORTHO;
    const double camX =
        std::clamp(static_cast<double>(WorldX(home)), boundLoX + halfW, boundHiX - halfW);
    const double camY =
        std::clamp(static_cast<double>(WorldY(home)), boundLoY + halfH, boundHiY - halfH);

    std::vector<std::string> objects;
    objects.push_back(R"({"id": "gameSystems", "prefab": "GameSystems"})");
    objects.push_back(
        R"({"id": "factionManager", "name": "FactionManager", "components": [{"type": "FactionManager", "fields": {"relationshipConfig": "Factions/Relationships"}}]})");
    objects.push_back(
        R"({"id": "pathManager", "name": "PathManager", "components": [{"type": "PathManager", "fields": {"_defaultAttackMaterial": "Materials/PathFlow", "_defaultTransferMaterial": "Materials/PathFlow"}}]})");
    objects.push_back(
        R"({"id": "mainCamera", "name": "Main Camera", "tag": "MainCamera", "position": [)" +
        Number(camX) + ", " + Number(camY) +
        R"(, -10], "components": [{"type": "Camera", "fields": {"orthographicSize": )" +
        Number(MIN_ORTHO) +
        R"(}}, {"type": "MobileCameraController", "fields": {"minOrthoSize": )" +
        Number(MIN_ORTHO) + ", \"maxOrthoSize\": " + Number(maxOrtho) +
        ", \"dragSpeed\": 1.0, \"minBounds\": [" + Number(boundLoX) + ", " + Number(boundLoY) +
        "], \"maxBounds\": [" + Number(boundHiX) + ", " + Number(boundHiY) +
        R"(]}}, {"type": "ForceLandscape"}]})");
    objects.push_back(
        R"({"id": "input", "name": "Input", "components": [{"type": "MobileInputController", "fields": {"playerFaction": "Factions/Player", "hexTileLayer": "HexTile"}}]})");
    for (size_t i = 0; i < map.tiles.size(); ++i) {
        const RandomMapTile& t = map.tiles[i];
        const std::string name =
            t.side == 0 ? "Home" : "Hex " + std::to_string(t.row) + "-" + std::to_string(t.col);
        objects.push_back(
            "{\"id\": \"tile" + std::to_string(i) + "\", \"name\": \"" + name +
            "\", \"prefab\": \"HexTile\", \"position\": [" + Number(WorldX(t)) + ", " +
            Number(WorldY(t)) +
            R"(, 0], "components": [{"type": "HexTile", "fields": {"factionConfig": ")" +
            FactionOf(t.side) + "\", \"startTroops\": " + std::to_string(t.troops) +
            (t.side == RandomMapTile::NEUTRAL
                 ? std::string()
                 : ", \"defenseMultiplier\": " + Number(HOME_DEFENSE)) +
            "}}]}");
    }
    // The computer factions play with the difficulty's settings; the player's own controller
    // waits switched off for a run with --ai-player.
    const std::string preset = RandomMapNames::PresetPrefab(map.settings.difficulty);
    for (int side = 1; side <= map.settings.factions; ++side) {
        const std::string faction = FactionOf(side).substr(std::string("Factions/").size());
        objects.push_back(
            "{\"id\": \"" + faction + "AI\", \"name\": \"" + faction + " AI\", \"prefab\": \"" +
            preset +
            R"(", "components": [{"type": "FactionAIController", "fields": {"factionConfig": "Factions/)" +
            faction + "\"}}]}");
    }
    objects.push_back(
        R"({"id": "PlayerAI", "name": "Player AI", "active": false, "components": [{"type": "FactionAIController", "fields": {"factionConfig": "Factions/Player"}}]})");
    objects.push_back(
        R"({"id": "victoryManager", "name": "VictoryManager", "components": [{"type": "AdvancedVictoryManager", "fields": {"victoryConditionGroups": [{"conditions": [{"conditionType": "TotalConquest", "requiredAmount": )" +
        std::to_string(map.tiles.size()) +
        R"(}]}], "failureConditionGroups": [{"conditions": [{"conditionType": "PlayerEliminated"}]}], "checkInterval": 1.0}}]})");
    objects.push_back(R"({"id": "conditionHud", "prefab": "ConditionHUD"})");
    objects.push_back(R"({"id": "factionDashboard", "prefab": "FactionDashboard"})");
    objects.push_back(R"({"id": "pauseButton", "prefab": "PauseButton"})");
    objects.push_back(R"({"id": "resultPopup", "prefab": "ResultPopup"})");
    objects.push_back(
        R"({"id": "randomMapBattle", "name": "RandomMapBattle", "components": [{"type": "RandomMapBattle", "fields": {"settings": ")" +
        RandomMapChoicesText(map.settings) + "\"}}]}");
    std::string text = "{\"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        text += "  " + objects[i] + (i + 1 < objects.size() ? ",\n" : "\n");
    return text + "]}\n";
}
}  // namespace RandomMapGenerator

}  // namespace zarvel
