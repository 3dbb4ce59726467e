/*
 * Validates a level scene and reports what would make it unplayable as text, without changing the
 * scene. CheckLevelSceneLoad lets scenes that are not levels through with no messages and hands
 * the others to CheckLevelScene, restricted to the objects being built. CheckLevelScene gathers
 * input controllers, tiles and cameras through Find and adds one message per fault, going on after
 * each so that one pass reports them all.
 */
#include "Game/Core/LevelSceneCheck.h"

#include <algorithm>

#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/GameLayers.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/LayerMask.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Text/Format.h"

namespace zarvel {

namespace {
constexpr const char* LEVEL_SCENE_PREFIX = "Zarvel_";

// Collects the components of one type; with onlyBeingBuilt, those whose object is not part of the
// build in progress are erased, so the level being replaced cannot add to the counts.
template <class T>
std::vector<T*> Find(const Engine& engine, bool onlyBeingBuilt) {
    std::vector<T*> found = engine.FindObjectsOfType<T>(true);
    if (onlyBeingBuilt)
        std::erase_if(found, [](const T* c) { return !c->gameObject()->InBuild(); });
    return found;
}
}  // namespace

bool IsLevelScene(const std::string& nameOrPath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
    // whole; "Levels/Zarvel_A" becomes "Zarvel_A".
    const std::string name = nameOrPath.substr(nameOrPath.find_last_of('/') + 1);
    return name.starts_with(LEVEL_SCENE_PREFIX);
}

std::vector<std::string> CheckLevelSceneLoad(Engine& engine, const std::string& nameOrPath) {
    if (!IsLevelScene(nameOrPath)) return {};
    const std::string name = nameOrPath.substr(nameOrPath.find_last_of('/') + 1);
    // Only a label for the messages: "Zarvel_A" reads "Zarvel_A.scene.json", while a name already
    // ending in ".json" stays as it is.
    const std::string file = name.ends_with(".json") ? name : name + ".scene.json";
    return CheckLevelScene(engine, file, true);
}

std::vector<std::string> CheckLevelScene(const Engine& engine, const std::string& file,
                                         bool onlyBeingBuilt) {
    std::vector<std::string> problems;
    const auto inputs = Find<MobileInputController>(engine, onlyBeingBuilt);
    if (inputs.empty())
        problems.push_back(file + ": no MobileInputController: the player cannot command a tile");
    if (inputs.size() > 1)
        problems.push_back(file + ": " + std::to_string(inputs.size()) +
                           " MobileInputController components; a level has one");
    for (const MobileInputController* input : inputs) {
        const std::string where = file + ": object '" + input->gameObject()->GetName() + "': ";
        if (input->hexTileLayer != LayerMask::Of(GameLayers::HEX_TILE))
            problems.push_back(where + "field 'hexTileLayer': must be the tile layer \"HexTile\"");
        const FactionConfig* faction = input->playerFaction.Get();
        if (!faction)
            problems.push_back(where + "field 'playerFaction': not set");
        else if (!faction->isPlayerFaction)
            problems.push_back(where + "field 'playerFaction': faction '" + faction->GetName() +
                               "' is not marked isPlayerFaction");
    }
    // A tile the point query cannot find can never be tapped.
    for (const HexTile* tile : Find<HexTile>(engine, onlyBeingBuilt)) {
        const GameObject* go = tile->gameObject();
        // The layer is tested first and the collider only if it is right, so a tile gets at most
        // one message.
        if (go->layer != GameLayers::HEX_TILE)
            problems.push_back(file + ": object '" + go->GetName() +
                               "': a tile must be on the layer \"HexTile\", not \"" +
                               Layers::LayerToName(go->layer) + "\"");
        else if (!go->GetComponent<Collider2D>())
            problems.push_back(file + ": object '" + go->GetName() +
                               "': a tile needs a Collider2D to be touched");
    }
    for (const MobileCameraController* camera :
         Find<MobileCameraController>(engine, onlyBeingBuilt)) {
        // The default window's shape; the controller's own limit uses the camera's aspect.
        constexpr float ASPECT = 16.0f / 9.0f;
        // Orthographic size is half the view's height, and half its width is that times the
        // aspect. Bounds 32 wide and 20 high allow min(32 / 3.56, 10) = 9, or maxOrthoSize if that
        // is smaller.
        const float largest =
            std::min({(camera->maxBounds.x - camera->minBounds.x) / (2.0f * ASPECT),
                      (camera->maxBounds.y - camera->minBounds.y) * 0.5f, camera->maxOrthoSize});
        if (largest < camera->minOrthoSize)
            problems.push_back(
                Format("{0}: object '{1}': fields 'minBounds', 'maxBounds': a 16:9 "
                       "view of minOrthoSize {2} does not fit (at most {3:F1})",
                       file, camera->gameObject()->GetName(), camera->minOrthoSize, largest));
    }
    return problems;
}

}  // namespace zarvel
