#pragma once

#include <map>
#include <memory>
#include <string>

#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

// A world that loads scenes as the game does, with its own data directory (saves, preferences)
// and scenes given as JSON text by name; names without text come from the project's assets.
class LevelWorld {
public:
    LevelWorld() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
        DataDirectory::Set(data.path());
        auto scenes = _scenes;
        world.engine().SetSceneBuilder([scenes](const std::string& name) {
            auto it = scenes->find(name);
            SceneLoader loader(ZARVEL_ASSETS_DIR);
            // Level lists may name this world's scenes as well as the project's.
            loader.SetSceneCatalog([scenes](const std::string& scene) {
                return scenes->count(scene) > 0 || SceneLoader(ZARVEL_ASSETS_DIR).HasScene(scene);
            });
            auto result = it == scenes->end()
                              ? loader.BuildScene(name)
                              : loader.BuildSceneFromText(it->second, name + ".scene.json");
            return Result<void>::Of(result);
        });
    }
    ~LevelWorld() { UninstallAssetServices(world.engine()); }

    void AddScene(const std::string& name, std::string json) { (*_scenes)[name] = std::move(json); }

    // Loads a scene and steps the frame that builds it; false when it did not load.
    bool Load(const std::string& name) {
        auto op = world.engine().LoadSceneAsync(name);
        world.Step();
        return op->isDone && !op->failed;
    }

    GameObject* Find(const std::string& name) { return world.engine().FindGameObject(name); }
    HexTile* Tile(const std::string& name) {
        GameObject* go = Find(name);
        return go ? go->GetComponent<HexTile>() : nullptr;
    }
    std::string SceneName() { return world.engine().ActiveSceneName(); }

    TempDir data;  // first in, last out: saves written while the world ends land here
    TestWorld world;

private:
    std::shared_ptr<std::map<std::string, std::string>> _scenes =
        std::make_shared<std::map<std::string, std::string>>();
};

}  // namespace zarvel
