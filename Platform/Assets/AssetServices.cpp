#include "Platform/Assets/AssetServices.h"

#include <filesystem>
#include <memory>

#include "Platform/Assets/AssetFileProvider.h"
#include "Platform/Assets/ObjectCloner.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace {
std::shared_ptr<SceneLoader>& Installed() {
    static std::shared_ptr<SceneLoader> loader;
    return loader;
}
}  // namespace

void InstallAssetServices(Engine& engine, const std::string& assetsDir) {
    auto loader = std::make_shared<SceneLoader>(assetsDir);
    Installed() = loader;
    Resources::SetProvider(
        AssetFileProvider::Make((std::filesystem::path(assetsDir) / "Resources").string()));
    engine.SetSceneBuilder([loader](const std::string& name, std::string& error) {
        return loader->BuildScene(name, error);
    });
    engine.SetCloner(&ObjectCloner::Clone);
}

void UninstallAssetServices(Engine& engine) {
    Installed().reset();
    Resources::SetProvider({});
    engine.SetSceneBuilder(nullptr);
    engine.SetCloner(nullptr);
}

GameObject* SpawnPrefab(const std::string& name, GameObject* parent) {
    const auto& loader = Installed();
    if (!loader) {
        Log::Error("SpawnPrefab '" + name + "': the asset services are not installed");
        return nullptr;
    }
    std::string error;
    GameObject* go = loader->BuildPrefab(name, parent, error);
    if (!go) Log::Error(error);
    return go;
}
