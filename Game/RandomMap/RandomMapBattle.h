#pragma once

#include <string>

#include "Game/RandomMap/RandomMapSettings.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/Localization.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

// The random-map battle: the scene "RandomMap" is made from the chosen settings when it loads
// (RandomMapGenerator), and this component in it keeps the battle in its own save file
// (RandomMapSave) — when the game is closed or sent to the background, every 300 s of game
// time and when the battle is left for the menu — and removes that file once the battle is
// decided. A continued battle is restored into the freshly made map.
class RandomMapBattle final : public Component {
public:
    static Ref<RandomMapBattle> Instance;
    static constexpr const char* SCENE_NAME = "RandomMap";
    static inline const TextKey VICTORY_TEXT{"整张地图已被攻克"};
    static inline const TextKey NEXT_MAP_LABEL{"新地图"};
    static constexpr float AUTO_SAVE_INTERVAL = 300.0f;  // seconds of game time
    // A restore waits this many frames at most for the map to set itself up.
    static constexpr int RESTORE_SETUP_FRAMES = 600;

    // The settings the map was made from, as --random-map writes them.
    std::string settings;

    static void Describe(FieldTable<RandomMapBattle>& t);

    // Registers the scene maker with the current engine (the game's types do it).
    static void RegisterScene();
    // The settings the next load of the scene makes its map from.
    static void SetNextSettings(const RandomMapSettings& settings);
    static RandomMapSettings NextSettings();

    // A fresh battle on the map of these settings; its earlier save is dropped.
    static void StartNew(const RandomMapSettings& settings);
    // The saved battle, on the map of its saved settings; false (logged) when there is no
    // save or it cannot be read.
    static bool ContinueSaved();
    // A saved battle not yet decided (a decided one's file is gone).
    static bool HasSave();
    static bool IsActive();

    // The result popup's buttons on a random map: the same map again, or the next map seed.
    void Restart();
    void NextMap();
    // Writes the battle to its file unless it is decided or still being restored.
    bool SaveBattle();
    bool IsDecided() const { return _decided; }
    // The settings this map was made from (its `settings`).
    RandomMapSettings MapSettings() const;
    bool IsRestoring() const { return _restore.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    Routine RestoreRoutine();
    void OnGameEnd();

    bool _decided = false;
    bool _quitting = false;
    double _lastSaveTime = 0.0;
    RoutineHandle _restore;
};

}  // namespace zarvel
