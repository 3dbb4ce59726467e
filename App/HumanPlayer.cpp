/*
 * Plays a faction the way a person would, by queueing touches and key presses instead of giving
 * orders directly. BeforeStep runs QueueInput for the active models; that takes a Look at the map
 * and, when no gesture is left, calls Decide. Decide rates the Candidates from a sight as old as
 * the reaction time, and either StartCommand or PanTowards fills the gesture queue. Play then
 * turns the front gesture into input, frame by frame, and checks the live game again before it
 * touches, because the plan rests on an old view. Look has to run before Decide in a frame.
 */
#include "App/HumanPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/FactionManager.h"
#include "Game/Core/MobileInputController.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Render/Camera.h"
#include "Platform/Text/Format.h"

namespace zarvel {

namespace {
// A tap is down for one frame; a press that stops every operation of a tile is held past the
// long press (0.8 s by default); the hands rest a little between two touches.
constexpr double CANCEL_HOLD_EXTRA = 0.1;
constexpr double PAUSE_BETWEEN_TOUCHES = 0.15;
constexpr double PAUSE_JITTER = 0.1;
// A random wait of up to this long also separates two decisions, including those that find nothing
// to do.
constexpr double INTERVAL_JITTER = 0.2;
constexpr double LOOK_EVERY = 0.1;      // seconds between two looks at the map
constexpr double CAMERA_SETTLE = 0.35;  // the view eases for about this long after a pan
// Seconds for which a tile that panning failed to show is not panned to again.
constexpr double UNREACHABLE_FOR = 10.0;
constexpr float SCREEN_MARGIN = 12.0f;  // pixels: a tile centre nearer the edge is not tapped
// Troops a tile keeps when it attacks or gives.
constexpr int RESERVE = 10;
// An attack is started when the attackers' spare troops beat the target's defence by this.
constexpr float MARGIN_FACTOR = 1.3f;
// Against a defence of 20 the attackers need more than 20 * 1.3 + 8 = 34. The fixed part still
// asks for 8 against an empty tile.
constexpr float MARGIN_TROOPS = 8.0f;
// Taking a tile from an army weakens it too: such targets come before neutral ones.
constexpr double ARMY_TARGET_BONUS = 8.0;

// The engine's models, for the step hook.
struct HumanPlayers {
    // Not owned: Awake adds a model and OnDestroy takes it out.
    std::vector<HumanPlayer*> all;
};

// The whole text must be a number, so "1.5s" and "" fail. from_chars also accepts "inf" and "nan",
// which the last test turns away. out may have changed on failure, so check the result first.
bool ParseNumber(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

// A tile as the model saw it, found by its instance ID.
template <typename T>
const T* Find(const std::unordered_map<int32_t, const T*>& byId, int32_t id) {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Reads "human" followed by settings such as "human,interval=1.5,operations=3". A setting given
// twice keeps its last value. limits is written only when the whole text is valid; otherwise why
// holds the reason.
bool ParseSpec(const std::string& text, HumanPlayerLimits& limits, std::string& why) {
    HumanPlayerLimits out;
    size_t start = 0;
    bool first = true;
    // Running up to and including the size gives an empty text one empty part, which fails the
    // model check. In "human," the part after the comma is empty too and is refused as an unknown
    // setting.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (first) {
            first = false;
            if (part != "human") {
                why = "the model is machine or human";
                return false;
            }
            continue;
        }
        const size_t eq = part.find('=');
        const std::string key = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        double v = 0;
        const bool number = eq != std::string::npos && ParseNumber(value, v);
        if (key == "interval" || key == "reaction") {
            if (!number || v < 0 || v > 60) {
                why = key + " needs seconds from 0 to 60";
                return false;
            }
            (key == "interval" ? out.commandInterval : out.reactionTime) = static_cast<float>(v);
        } else if (key == "operations") {
            // The comparison with floor refuses fractions such as 2.5, which the cast below would
            // cut to 2.
            if (!number || v < 1 || v > 100 || v != std::floor(v)) {
                why = "operations needs a whole number from 1 to 100";
                return false;
            }
            out.maxOperations = static_cast<int>(v);
        } else {
            why = "unknown setting '" + part + "' (interval, reaction or operations)";
            return false;
        }
    }
    limits = out;
    return true;
}
}  // namespace

Result<HumanPlayerLimits> ParseHumanPlayerSpec(const std::string& text) {
    HumanPlayerLimits limits;
    std::string why;
    if (!ParseSpec(text, limits, why)) return Result<HumanPlayerLimits>::Failure(why);
    return Result<HumanPlayerLimits>::Success(limits);
}

namespace {
// The tile may be gone by the time it is named, hence the "?".
std::string TileName(int32_t id) {
    const HexTile* tile = HexTile::GetHexTileByID(id);
    return tile ? tile->gameObject()->GetName() : "?";
}

void LogCommand(const HumanPlayer::Command& c) {
    using K = HumanPlayer::CommandKind;
    const char* kind = c.kind == K::Attack ? "attack" : c.kind == K::Transfer ? "transfer" : "stop";
    std::string line = Format("[human] {0:F2} {1} {2}", c.time, kind, TileName(c.source));
    // Target 0 means that the command has none, as with a stop.
    if (c.target) line += " -> " + TileName(c.target);
    Log::Info(line);
}
}  // namespace

// ---- life ----

void HumanPlayer::Awake() {
    Engine::Current().Service<HumanPlayers>().all.push_back(this);
}

void HumanPlayer::OnDestroy() {
    // Both lookups may come back empty when the engine is being taken down, so neither is assumed
    // to be there.
    if (Engine* engine = Engine::TryCurrent())
        if (auto* models = engine->FindService<HumanPlayers>()) std::erase(models->all, this);
}

void HumanPlayer::BeforeStep(Engine& engine, float dt) {
    auto* models = engine.FindService<HumanPlayers>();
    if (!models) return;
    const std::vector<HumanPlayer*> all = models->all;  // a model may go while it plays
    for (HumanPlayer* model : all)
        if (model->isActiveAndEnabled() && !model->IsDestroyRequested())
            model->QueueInput(engine, dt);
}

// Returns a number from 0 up to, but not including, most. The state is set from the seed at the
// first call, so changing the seed later has no effect.
double HumanPlayer::Jitter(double most) {
    if (_random == 0) _random = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
    // splitmix64: its own numbers, so the battle's draws are those of the run's seed.
    uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits are what a double holds exactly; divided by 2^53 they give a fraction below
    // 1.
    return most * static_cast<double>(z >> 11) / static_cast<double>(uint64_t{1} << 53);
}

// The controller found is remembered. Once the remembered one is gone, Get gives null and the
// search runs again.
MobileInputController* HumanPlayer::Input() const {
    if (MobileInputController* input = _input.Get()) return input;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (MobileInputController* input : engine->FindObjectsOfType<MobileInputController>(true))
        if (input->playerFaction.Get() == faction.Get()) {
            _input = input;
            return input;
        }
    return nullptr;
}

// Counts from the live tiles, unlike the count in Candidates, which comes from the delayed sight.
// Play uses it as the last check before a command adds an operation.
int HumanPlayer::OwnOperations() const {
    int n = 0;
    for (const HexTile* tile : HexTile::ActiveTiles())
        if (tile && tile->Faction() == faction.Get())
            n += static_cast<int>(tile->GetActiveOperations().size());
    return n;
}

bool HumanPlayer::IsOnScreen(const HexTile& tile) {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Vector3 p = camera->WorldToScreenPoint(tile.gameObject()->GetPosition());
    // Written as a negated range so that a NaN coordinate counts as off the screen too. With a
    // width of 1280, x may run from 12 to 1268.
    if (!(p.x >= SCREEN_MARGIN && p.y >= SCREEN_MARGIN &&
          p.x <= static_cast<float>(camera->pixelWidth) - SCREEN_MARGIN &&
          p.y <= static_cast<float>(camera->pixelHeight) - SCREEN_MARGIN))
        return false;
    // A tile below a panel cannot be tapped. Input before the :: names the engine's class, not
    // this class's method: that lookup ignores functions.
    return !Input::IsPointOverUI({p.x, p.y});
}

bool HumanPlayer::Visible(int32_t tileId) const {
    const HexTile* tile = HexTile::GetHexTileByID(tileId);
    return tile && tile->isActiveAndEnabled() && IsOnScreen(*tile);
}

// ---- seeing ----

void HumanPlayer::Look(double now) {
    // With no sight yet the first look is taken at once; after that one is due every 0.1 s.
    if (now < _nextLook && !_sights.empty()) return;
    _nextLook = now + LOOK_EVERY;
    Sight sight;
    sight.time = now;
    std::vector<const HexTile*> tiles;
    // The registry keeps creation order, so the sight is the same on every run.
    for (const HexTile* tile : HexTile::ActiveTiles())
        if (tile && tile->gameObject()->activeInHierarchy()) tiles.push_back(tile);
    sight.tiles.reserve(tiles.size());
    for (const HexTile* tile : tiles) {
        TileSeen seen;
        // Values and IDs are copied, so a sight stays readable after a tile has changed or gone.
        // Whoever acts on it must look the tile up again by its ID.
        seen.id = tile->GetInstanceID();
        seen.faction = tile->Faction();
        seen.troops = tile->CurrentTroops();
        seen.maxTroops = tile->maxNaturalGrowth;
        seen.position = tile->gameObject()->GetPosition();
        // Any tag but the default marks the tile as important: it keeps a larger reserve and is
        // rated higher as a target and for defence.
        seen.key = tile->gameObject()->tag != "Untagged";
        for (const auto& [type, target] : tile->GetActiveOperations())
            if (target) seen.operations.emplace_back(type, target->GetInstanceID());
        sight.tiles.push_back(std::move(seen));
    }
    _sights.push_back(std::move(sight));
    // Only the newest sight old enough to act on is needed, and the younger ones.
    const double horizon = now - static_cast<double>(limits.reactionTime);
    // The front goes as soon as the one behind it is old enough. With a reaction time of 0.25 and
    // looks every 0.1 s, at 0.4 the horizon is 0.15: the sight from 0.0 is dropped, and the one
    // from 0.1 stays in front.
    while (_sights.size() >= 2 && _sights[1].time <= horizon)
        _sights.pop_front();
}

// Sights are in time order, so the last match is the newest one old enough. It is null until the
// reaction time has passed since the first look, and no decision is made until then. The tiny
// allowance absorbs rounding in the times.
const HumanPlayer::Sight* HumanPlayer::SeenAgo(double now) const {
    const double horizon = now - static_cast<double>(limits.reactionTime);
    const Sight* best = nullptr;
    for (const Sight& s : _sights)
        if (s.time <= horizon + 1e-9) best = &s;
    return best;
}

// ---- choosing ----

std::vector<HumanPlayer::Plan> HumanPlayer::Candidates(const Sight& sight) const {
    // Plans are gathered in four groups: stops, defence, attacks and supply from the rear. The
    // scores put them on one scale for Decide. Only operations seen in the sight count against the
    // limit here.
    std::vector<Plan> plans;
    const FactionConfig* own = faction.Get();
    FactionManager* factions = FactionManager::Instance.Get();
    const MobileInputController* input = Input();
    if (!own || !factions || !input) return plans;
    const float reach = input->maxInteractionDistance;
    const float ratio = own->attackRatio;

    std::unordered_map<int32_t, const TileSeen*> byId;
    std::vector<const TileSeen*> mine, foes;
    std::unordered_map<int32_t, int> threat;  // troops of the foreign tiles attacking a tile
    int operations = 0;
    for (const TileSeen& t : sight.tiles) {
        // These pointers lead into the sight, which must not change while the plans are made.
        byId[t.id] = &t;
        if (t.faction == own) {
            mine.push_back(&t);
            operations += static_cast<int>(t.operations.size());
        } else if (!factions->IsAlly(own, t.faction) && factions->CanAttack(own, t.faction)) {
            foes.push_back(&t);
        }
    }
    // An attacker counts with all its troops for each of its targets. Foreign tiles of 30 and 20
    // attacking the same tile make a threat of 50.
    for (const TileSeen& t : sight.tiles) {
        if (t.faction == own) continue;
        for (const auto& [type, target] : t.operations)
            if (type == HexTile::OperationType::Attack) threat[target] += t.troops;
    }
    auto threatOf = [&](int32_t id) {
        auto it = threat.find(id);
        return it == threat.end() ? 0 : it->second;
    };
    auto distance = [](const TileSeen& a, const TileSeen& b) {
        return Vector3::Distance(a.position, b.position);
    };
    // The troops come from the sight, but the multiplier is read from the live tile, or is 1 when
    // the tile is gone. With 20 troops and a multiplier of 1.5 the defence is 30.
    auto defence = [](const TileSeen& t) {
        const HexTile* tile = HexTile::GetHexTileByID(t.id);
        const float m = tile ? tile->defenseMultiplier : 1.0f;
        return m * static_cast<float>(t.troops);
    };
    auto sends = [](const TileSeen& s, int32_t target) {
        for (const auto& [type, to] : s.operations)
            if (to == target) return true;
        return false;
    };
    auto nearFoe = [&](const TileSeen& s) {
        for (const TileSeen* f : foes)
            if (distance(s, *f) <= reach) return true;
        return false;
    };
    const bool slotFree = operations < limits.maxOperations;
    // What a tile keeps when it attacks or gives: a tile the goals name keeps most of its troops.
    auto reserveOf = [](const TileSeen& s) {
        // An important tile with a maximum of 100 keeps 60; with a maximum of 10 it still keeps
        // the ordinary 10.
        return s.key ? std::max(RESERVE, (s.maxTroops * 6) / 10) : RESERVE;
    };

    // Stopping what has done its work: a tile whose every operation is spent.
    for (const TileSeen* s : mine) {
        if (s->operations.empty()) continue;
        bool allDone = true;
        for (const auto& [type, to] : s->operations) {
            const TileSeen* t = Find(byId, to);
            if (!t) continue;
            bool done = false;
            if (type == HexTile::OperationType::Transfer) {
                // A transfer is done when the giver is down to its reserve, or when the receiver
                // is not attacked and 90 percent full: 45 of 50.
                done = s->troops <= reserveOf(*s) ||
                       (threatOf(t->id) == 0 && t->troops >= (t->maxTroops * 9) / 10);
            } else {
                // An attack that trickles a tile's growth into a wall it cannot breach.
                const HexTile* tile = HexTile::GetHexTileByID(s->id);
                const int step = tile ? std::max(1, tile->baseAttack) : 3;
                // With a base attack of 3, that is fewer than 3 troops left against a defence
                // above 9.
                done = s->troops < step && defence(*t) > static_cast<float>(3 * step);
            }
            allDone = allDone && done;
        }
        if (!allDone) continue;
        // Stopping matters more when it frees a slot that is needed (70), or when the tile itself
        // is under attack (20 more).
        double score = 40.0 + (slotFree ? 0.0 : 30.0) + (threatOf(s->id) > 0 ? 20.0 : 0.0);
        plans.push_back({CommandKind::Cancel, s->id, 0, score});
    }
    // Defence: tiles under attack that are losing, supplied by safe neighbours.
    const size_t beforeDefence = plans.size();
    for (const TileSeen* d : mine) {
        const int incoming = threatOf(d->id);
        if (incoming == 0) continue;
        // The aim is the larger of two numbers. With 40 incoming and a maximum of 100, an ordinary
        // tile wants max(50, 65) = 65 and an important one 90.
        const int want = std::max(incoming + RESERVE, (d->maxTroops * (d->key ? 90 : 65)) / 100);
        if (d->troops >= want) continue;
        for (const TileSeen* s : mine) {
            // A giver is not under attack itself, has at least 22 troops when ordinary (twice the
            // reserve plus 2), and does not already send to this tile.
            if (s == d || threatOf(s->id) > 0 || s->troops < 2 * reserveOf(*s) + 2 ||
                sends(*s, d->id))
                continue;
            const float dist = distance(*s, *d);
            if (dist > reach) continue;
            // A tile with 30 troops that wants 65, helped by one with 60 at a distance of 100,
            // scores 100 + 35 * 0.5 - 2 = 115.5.
            const double score = 100.0 + (d->key ? 30.0 : 0.0) +
                                 std::min(s->troops, want - d->troops) * 0.5 - dist * 0.02;
            plans.push_back({CommandKind::Transfer, s->id, d->id, score});
        }
    }
    if (!slotFree) {
        // No operation free for the defence: the attack of the most drained tile stops.
        const bool defend = plans.size() > beforeDefence;
        // The transfers cannot start while the limit is reached, so they are replaced by stops
        // that make room for them in a later decision.
        plans.resize(beforeDefence);
        if (defend) {
            // Tiles with fewer troops come first: 20 troops score 88 and 100 score 80. A tile that
            // is itself under attack is passed over here.
            for (const TileSeen* s : mine)
                if (!s->operations.empty() && threatOf(s->id) == 0)
                    plans.push_back({CommandKind::Cancel, s->id, 0, 90.0 - s->troops * 0.1});
        }
        return plans;
    }

    // Offence: a foreign tile that ours within reach can take, together with those already
    // attacking it, one more attacker per command while operations are free.
    for (const TileSeen* t : foes) {
        int joined = 0;
        int attackers = 0;
        for (const TileSeen* s : mine)
            if (sends(*s, t->id)) {
                // Tiles already attacking count with their present spare troops, so a joint attack
                // that has begun needs less from new ones.
                joined += std::max(0, s->troops - reserveOf(*s));
                ++attackers;
            }
        const float wall = defence(*t);
        const float needed = wall * MARGIN_FACTOR + MARGIN_TROOPS;
        std::vector<std::pair<const TileSeen*, float>> free;
        for (const TileSeen* s : mine) {
            // Only idle tiles join, so an attack never adds a second operation to a tile that has
            // one.
            if (!s->operations.empty() || s->troops <= reserveOf(*s)) continue;
            const int threatened = threatOf(s->id);
            // A tile threatened by 20 goes on the attack only with 40 troops or more.
            if (threatened > 0 && s->troops < 2 * threatened) continue;
            const float dist = distance(*s, *t);
            if (dist <= reach) free.emplace_back(s, dist);
        }
        if (free.empty()) continue;
        // The strongest come first, which keeps the number of operations low. Equal ones stay in
        // creation order, so runs repeat.
        std::stable_sort(free.begin(), free.end(), [](const auto& a, const auto& b) {
            return a.first->troops > b.first->troops;
        });
        const int slots = limits.maxOperations - operations;
        float strength = ratio * static_cast<float>(joined);
        int used = 0;
        // Adds tiles until the attack is strong enough or the free operations are used up. With a
        // ratio of 0.5 and 34 needed, ordinary tiles of 60 and 40 troops give 25 and then 40, so
        // two are used and the margin is 6.
        for (const auto& [s, dist] : free) {
            if (used >= slots) break;
            strength += ratio * static_cast<float>(s->troops - reserveOf(*s));
            ++used;
            if (strength > needed) break;
        }
        const float margin = strength - needed;
        if (margin <= 0.0f) continue;
        // Only the strongest attacker is ordered now. The others are planned again in later
        // decisions, where this one already counts as joined.
        const auto& [first, dist] = free.front();
        const bool neutral = t->faction && t->faction->isNeutral;
        // Going on with a margin of 6, a wall of 20, two attackers, an army's tile and a distance
        // of 90: 60 + 1.8 - 4 + 8 - 0.9 - 4 = 60.9. The margin counts up to 40 only, so
        // overwhelming a weak tile gains nothing more, and an attack already begun gets 6 extra.
        const double score = 60.0 + std::min(margin, 40.0f) * 0.3 - wall * 0.2 +
                             (neutral ? 0.0 : ARMY_TARGET_BONUS) + (t->key ? 10.0 : 0.0) -
                             dist * 0.01 - 4.0 * (used - 1) + (attackers > 0 ? 6.0 : 0.0);
        plans.push_back({CommandKind::Attack, first->id, t->id, score});
    }

    // Full tiles in the back give to the tile of theirs nearest the front.
    if (operations + 1 < limits.maxOperations && !foes.empty()) {
        auto frontDistance = [&](const TileSeen& s) {
            float best = std::numeric_limits<float>::max();
            for (const TileSeen* f : foes)
                best = std::min(best, distance(s, *f));
            return best;
        };
        for (const TileSeen* s : mine) {
            // A giver is idle, at least 80 percent full (40 of 50), has no foe within reach and is
            // not under attack.
            if (!s->operations.empty() || s->troops < (s->maxTroops * 8) / 10 || nearFoe(*s) ||
                threatOf(s->id) > 0)
                continue;
            const float own = frontDistance(*s);
            const TileSeen* best = nullptr;
            // Starting from the giver's own distance means that only a tile strictly nearer the
            // front can receive, so two rear tiles never pass troops back and forth.
            float bestFront = own;
            for (const TileSeen* f : mine) {
                if (f == s || distance(*s, *f) > reach || f->troops >= f->maxTroops) continue;
                const float front = frontDistance(*f);
                if (front < bestFront) {
                    bestFront = front;
                    best = f;
                }
            }
            // 50 troops and a receiver 200 from the front score 20 + 5 - 2 = 23, well below the
            // base score of an attack.
            if (best)
                plans.push_back({CommandKind::Transfer, s->id, best->id,
                                 20.0 + s->troops * 0.1 - (bestFront * 0.01)});
        }
    }
    return plans;
}

void HumanPlayer::Decide(double now) {
    const Sight* sight = SeenAgo(now);
    if (!sight) return;
    // A selection off the screen cannot be let go, and every command begins by letting it go:
    // the view goes to it first.
    if (const MobileInputController* input = Input())
        if (const HexTile* selected = input->SelectedTile();
            selected && !Visible(selected->GetInstanceID()) &&
            !(selected->GetInstanceID() == _unreachable && now < _panFailedUntil)) {
            // The stop serves only to carry the tile: PanTowards reads the source and target and
            // ignores the kind.
            PanTowards({CommandKind::Cancel, selected->GetInstanceID(), 0, 0.0}, now);
            return;
        }
    std::vector<Plan> plans = Candidates(*sight);
    std::stable_sort(plans.begin(), plans.end(),
                     [](const Plan& a, const Plan& b) { return a.score > b.score; });
    const Plan* hidden = nullptr;
    // The best plan that is fully on the screen wins, even over a better one that is not. The view
    // moves only when no plan can be tapped where it is.
    for (const Plan& plan : plans) {
        const bool sourceSeen = Visible(plan.source);
        const bool targetSeen = plan.target == 0 || Visible(plan.target);
        if (sourceSeen && targetSeen) {
            StartCommand(plan, now);
            return;
        }
        // The source is brought into view first, and the target only once the source is visible.
        const int32_t wanted = sourceSeen ? plan.target : plan.source;
        if (!hidden && !(wanted == _unreachable && now < _panFailedUntil)) hidden = &plan;
    }
    if (hidden) PanTowards(*hidden, now);
}

// ---- acting ----

void HumanPlayer::StartCommand(const Plan& plan, double /*now*/) {
    using K = Gesture::Kind;
    _running = plan;
    // Play sets this at the first touch, so a command that never reaches the screen is not
    // counted.
    _commandRecorded = false;
    _pannedFor = 0;
    auto pause = [&] {
        Gesture w;
        w.kind = K::Wait;
        w.duration = PAUSE_BETWEEN_TOUCHES + Jitter(PAUSE_JITTER);
        _gestures.push_back(w);
    };
    Gesture deselect;
    deselect.kind = K::Deselect;
    // Names the tile that may stay selected: if the source already is, Play skips both this tap
    // and the next.
    deselect.tile = plan.source;
    _gestures.push_back(deselect);
    Gesture select;
    select.kind = K::Select;
    select.tile = plan.source;
    _gestures.push_back(select);
    Gesture act;
    if (plan.kind == CommandKind::Cancel) {
        act.kind = K::PressCancel;
        act.tile = plan.source;
        // The press must outlast the controller's own threshold: 0.8 + 0.1 = 0.9 s when that is
        // 0.8 or there is no controller.
        const MobileInputController* input = Input();
        act.duration =
            (input ? static_cast<double>(input->longPressThreshold) : 0.8) + CANCEL_HOLD_EXTRA;
    } else {
        act.kind = K::TapTarget;
        act.tile = plan.target;
    }
    _gestures.push_back(act);
    // The wait keeps the queue filled, so no new decision is made until it has passed.
    pause();
}

void HumanPlayer::PanTowards(const Plan& plan, double now) {
    using K = Gesture::Kind;
    Camera* camera = Camera::main();
    MobileCameraController* controller =
        camera ? camera->GetComponent<MobileCameraController>() : nullptr;
    const HexTile* source = HexTile::GetHexTileByID(plan.source);
    const HexTile* target = plan.target ? HexTile::GetHexTileByID(plan.target) : nullptr;
    // Nothing is queued in this case, and QueueInput tries again at a later decision.
    if (!controller || !source) return;
    const int32_t wanted = Visible(plan.source) ? plan.target : plan.source;
    ++_stats.pans;
    // The selection is let go first, while it is on the screen: later it might not be, and a
    // tap on another tile would send troops from it.
    if (const MobileInputController* input = Input();
        input && input->SelectedTile() && Visible(input->SelectedTile()->GetInstanceID())) {
        Gesture deselect;
        // No tile is named to be kept, so whichever one is selected gets the tap.
        deselect.kind = K::Deselect;
        _gestures.push_back(deselect);
        Gesture w;
        w.kind = K::Wait;
        w.duration = PAUSE_BETWEEN_TOUCHES;
        _gestures.push_back(w);
    }
    // Being asked for the same tile again, with no command begun in between, shows that the last
    // pan failed.
    if (wanted == _pannedFor) {
        // The last pan did not bring it on screen (the bounds, a panel): the whole map, and
        // the tile is left alone a while.
        _unreachable = wanted;
        // Only one such tile is remembered; the next failure replaces it.
        _panFailedUntil = now + UNREACHABLE_FOR;
        _pannedFor = 0;
        Gesture home;
        home.kind = K::HoldKey;
        home.key = Key::Home;
        home.duration = 0.05;
        _gestures.push_back(home);
    } else {
        _pannedFor = wanted;
        // With a target, the view aims at the middle of the two tiles, to give both a chance to be
        // visible: 0 and 200 give 100.
        Vector3 goal = source->gameObject()->GetPosition();
        if (target) goal = (goal + target->gameObject()->GetPosition()) * 0.5f;
        const Vector3 at = camera->gameObject()->GetPosition();
        // The orthographic size is half the height of the view, so the key speed counts view
        // heights per second. A key speed of 1 and a size of 100 give 200 units per second, and a
        // distance of 50 is held for 0.25 s.
        const double speed = static_cast<double>(controller->keyPanSpeed) * 2.0 *
                             static_cast<double>(controller->TargetOrthoSize());
        // Also catches NaN, and keeps the divisions below from a zero speed.
        if (!(speed > 0.0)) return;
        const double dx = static_cast<double>(goal.x - at.x);
        const double dy = static_cast<double>(goal.y - at.y);
        for (const auto& [d, plus, minus] :
             {std::tuple{dx, Key::Right, Key::Left}, std::tuple{dy, Key::Up, Key::Down}}) {
            // Holds shorter than 0.02 s are left out. The two axes are separate gestures, played
            // one after the other.
            if (std::abs(d) / speed < 0.02) continue;
            Gesture hold;
            hold.kind = K::HoldKey;
            hold.key = d > 0 ? plus : minus;
            hold.duration = std::abs(d) / speed;
            _gestures.push_back(hold);
        }
    }
    Gesture settle;
    settle.kind = K::Wait;
    settle.duration = CAMERA_SETTLE;
    _gestures.push_back(settle);
}

// Clearing the queue destroys the gesture that Play is working on, so Play returns straight after
// calling this without touching it again.
void HumanPlayer::Abandon() {
    ++_stats.abandoned;
    _gestures.clear();
    _running.reset();
}

// Returns true while the gesture goes on, and false when it is finished, skipped or abandoned. An
// abandoned one is told apart by the empty queue. Input is only collected here; QueueInput passes
// it on.
bool HumanPlayer::Play(Gesture& g, double time, std::vector<Touch>& touches,
                       std::vector<std::pair<Key, bool>>& keys) {
    using K = Gesture::Kind;
    MobileInputController* input = Input();
    const HexTile* selected = input ? input->SelectedTile() : nullptr;
    if (!g.begun) {
        g.beganAt = time;
        switch (g.kind) {
            case K::Wait:
                g.begun = true;
                return true;
            case K::HoldKey:
                g.begun = true;
                keys.emplace_back(g.key, true);
                return true;
            case K::Deselect:
                // Tapping the selected tile lets it go; a tap elsewhere would send troops.
                if (!selected || selected->GetInstanceID() == g.tile) return false;
                // The tap goes to the tile that is selected now, whatever the plan expected.
                g.tile = selected->GetInstanceID();
                break;
            case K::Select:
                if (selected && selected->GetInstanceID() == g.tile) return false;
                // Another tile is still selected, so tapping the source would send troops to it;
                // the command is given up instead.
                if (selected) {
                    Abandon();
                    return false;
                }
                break;
            case K::TapTarget:
            case K::PressCancel: {
                // The earlier taps must have left the planned source selected, or the next tap
                // would act for the wrong tile. A stop needs no free operation, while an attack or
                // transfer does.
                const bool ready =
                    selected && _running && selected->GetInstanceID() == _running->source;
                const bool room =
                    g.kind == K::PressCancel || OwnOperations() < limits.maxOperations;
                if (!ready || !room) {
                    Abandon();
                    return false;
                }
                break;
            }
        }
        // Checked again on the live map, since the view or the tile may have changed since the
        // decision.
        const HexTile* tile = HexTile::GetHexTileByID(g.tile);
        if (!tile || !Visible(g.tile)) {
            Abandon();
            return false;
        }
        const Camera* camera = Camera::main();
        // The camera is there, as Visible needed it just now. The point is fixed here, and the
        // later phases of the touch reuse it.
        const Vector3 p = camera->WorldToScreenPoint(tile->gameObject()->GetPosition());
        g.at = {p.x, p.y};
        g.begun = true;
        touches.push_back({0, g.at, {}, TouchPhase::Began});
        // The command counts from its first touch, even if it is abandoned later, and the command
        // interval runs from here. Letting go of a selection before a pan is not counted, because
        // no command is running then.
        if (_running && !_commandRecorded) {
            _commandRecorded = true;
            _lastCommand = time;
            _commands.push_back({time, _running->kind, _running->source, _running->target});
            ++_stats.commands;
            LogCommand(_commands.back());
            switch (_running->kind) {
                case CommandKind::Attack:
                    ++_stats.attacks;
                    break;
                case CommandKind::Transfer:
                    ++_stats.transfers;
                    break;
                case CommandKind::Cancel:
                    ++_stats.cancels;
                    break;
            }
        }
        return true;
    }
    const double held = time - g.beganAt;
    switch (g.kind) {
        case K::Wait:
            return held < g.duration;
        case K::HoldKey:
            if (held < g.duration) return true;
            keys.emplace_back(g.key, false);
            return false;
        case K::PressCancel:
            // The finger is reported as resting in each frame until the hold time is over, and
            // only then lifted.
            if (held < g.duration) {
                touches.push_back({0, g.at, {}, TouchPhase::Stationary});
                return true;
            }
            touches.push_back({0, g.at, {}, TouchPhase::Ended});
            return false;
        // Taps end in the frame after the one they began in.
        default:
            touches.push_back({0, g.at, {}, TouchPhase::Ended});
            return false;
    }
}

void HumanPlayer::QueueInput(Engine& engine, float dt) {
    const Clock& clock = engine.GetClock();
    // Game time: a paused game holds the hands too, but lets go of a key (the camera pans in
    // real time).
    if (!(clock.timeScale > 0.0f)) {
        // Only a key that was really pressed is released. The gestures behind it stay queued and
        // go on after the pause.
        if (!_gestures.empty() && _gestures.front().kind == Gesture::Kind::HoldKey &&
            _gestures.front().begun) {
            engine.Input().QueueKeyUp(_gestures.front().key);
            _gestures.pop_front();
        }
        return;
    }
    if (!faction) return;
    const double now = clock.time;
    // The game time at the end of this step, by which gestures are timed: at double speed a dt of
    // 0.016 adds 0.032. Look gets the time before the step, because that is the moment the tiles
    // show.
    const double frameTime = now + static_cast<double>(std::max(dt, 0.0f) * clock.timeScale);
    Look(now);

    std::vector<Touch> touches;
    std::vector<std::pair<Key, bool>> keys;
    // At most one gesture begins in a frame; one that ends lets the next begin in the next.
    for (int guard = 0; guard < 8; ++guard) {
        if (_gestures.empty()) {
            _running.reset();
            if (frameTime + 1e-9 < _lastCommand + static_cast<double>(limits.commandInterval))
                break;
            if (frameTime < _notBefore) break;
            // Set before deciding, so a decision that finds nothing to do also waits before the
            // next.
            _notBefore = frameTime + Jitter(INTERVAL_JITTER);
            Decide(frameTime);
            if (_gestures.empty()) break;
        }
        Gesture& g = _gestures.front();
        // Read before Play, which sets the flag and may destroy the gesture by abandoning the
        // command.
        const bool wasBegun = g.begun;
        const bool goesOn = Play(g, frameTime, touches, keys);
        if (_gestures.empty()) break;  // abandoned: the next decision in a later frame
        if (goesOn) break;
        _gestures.pop_front();
        // A gesture that touched or pressed in this frame ends here; a skipped one lets the
        // next begin at once.
        if (wasBegun || !touches.empty() || !keys.empty()) break;
    }
    // An empty list is not queued, so frames without a touch leave the engine's input alone.
    if (!touches.empty()) engine.Input().QueueTouches(std::move(touches));
    for (const auto& [key, down] : keys) {
        if (down)
            engine.Input().QueueKeyDown(key);
        else
            engine.Input().QueueKeyUp(key);
    }
}

}  // namespace zarvel
