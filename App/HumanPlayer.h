#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Result.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

class Engine;
class MobileInputController;

// How fast a person plays: the limits of the human-paced player (docs/ai.md).
struct HumanPlayerLimits {
    float commandInterval = 1.2f;  // seconds at least between the starts of two commands
    float reactionTime = 0.5f;     // decides on what it saw at least this many seconds ago
    int maxOperations = 3;         // operations of its own tiles running at once
};

// "human" or "human,interval=1.5,reaction=0.4,operations=2": the limits, or the reason they
// are wrong.
Result<HumanPlayerLimits> ParseHumanPlayerSpec(const std::string& text);

// Plays the player's side as a person would, through the real input: it taps, presses and holds
// keys (touches and keys queued on the engine's input before each step), which the level's
// MobileInputController and camera handle as they handle a person's. It sees the map as it stood
// reactionTime ago, commands only tiles on the screen and clear of panels, pans the camera with
// the arrow keys to reach others, starts a command (select, then tap; or select, then press to
// stop the last operation) at most every commandInterval, and never lets its own tiles run more
// than maxOperations operations. Its choices are the machine player's in short: defend tiles
// under attack, take weak neighbours, move troops from full tiles in the back to the front.
class HumanPlayer final : public Component {
public:
    HumanPlayerLimits limits;
    Ref<FactionConfig> faction;  // the side it plays
    uint64_t seed = 1;           // its own random numbers (pauses between gestures)

    enum class CommandKind { Attack, Transfer, Cancel };
    // One command as it began: the game time of its first touch.
    struct Command {
        double time = 0.0;
        CommandKind kind = CommandKind::Attack;
        int32_t source = 0;  // tile instance IDs
        int32_t target = 0;  // none for a cancel
    };
    struct Stats {
        int commands = 0;
        int attacks = 0;
        int transfers = 0;
        int cancels = 0;
        int pans = 0;
        int abandoned = 0;  // commands given up half-way (a tile left the view or changed hands)
    };

    // Queues the touches and keys of the frame about to run (dt long) on the engine's input.
    void QueueInput(Engine& engine, float dt);
    // QueueInput of every enabled model of the engine; the run calls it before each step.
    static void BeforeStep(Engine& engine, float dt);

    const std::vector<Command>& Commands() const { return _commands; }
    const Stats& GetStats() const { return _stats; }
    // Whether the centre of a tile is on the screen and clear of the interface.
    static bool IsOnScreen(const HexTile& tile);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct TileSeen {
        int32_t id = 0;
        const FactionConfig* faction = nullptr;
        int troops = 0;
        int maxTroops = 0;
        Vector3 position;
        bool key = false;  // tagged: a tile the level's goals name (a home, a citadel)
        std::vector<std::pair<HexTile::OperationType, int32_t>> operations;
    };
    struct Sight {
        double time = 0.0;
        std::vector<TileSeen> tiles;
    };
    // One gesture of the hands.
    struct Gesture {
        enum class Kind { Deselect, Select, TapTarget, PressCancel, HoldKey, Wait };
        Kind kind = Kind::Wait;
        int32_t tile = 0;
        Key key = Key::Left;
        double duration = 0.0;
        // playing
        bool begun = false;
        double beganAt = 0.0;
        Vector2 at;
    };
    struct Plan {
        CommandKind kind = CommandKind::Attack;
        int32_t source = 0;
        int32_t target = 0;
        double score = 0.0;
    };

    void Look(double now);
    const Sight* SeenAgo(double now) const;
    void Decide(double now);
    std::vector<Plan> Candidates(const Sight& sight) const;
    bool Visible(int32_t tileId) const;
    void StartCommand(const Plan& plan, double now);
    void PanTowards(const Plan& plan, double now);
    // Plays the current gesture into the frame; false when it is over (the next may begin).
    bool Play(Gesture& g, double time, std::vector<Touch>& touches,
              std::vector<std::pair<Key, bool>>& keys);
    void Abandon();
    int OwnOperations() const;
    MobileInputController* Input() const;
    double Jitter(double most);

    mutable Ref<MobileInputController> _input;
    std::deque<Sight> _sights;
    std::deque<Gesture> _gestures;
    std::optional<Plan> _running;  // the command whose gestures are playing
    bool _commandRecorded = false;
    double _lastCommand = -1e9;
    double _nextLook = 0.0;
    double _notBefore = 0.0;
    // Where the last pan went, so a tile it could not bring on screen is left alone a while.
    int32_t _pannedFor = 0;
    double _panFailedUntil = 0.0;
    int32_t _unreachable = 0;
    uint64_t _random = 0;
    std::vector<Command> _commands;
    Stats _stats;
};

}  // namespace zarvel
