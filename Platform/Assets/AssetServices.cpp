/*
 * Builds one SceneLoader and shares it between the engine's scene builder and prefab spawning. The
 * loader is kept in an engine service, where SpawnPrefab finds it through the current engine.
 * Uninstalling drops that pointer and clears the provider, builder and cloner.
 */
#include "Platform/Assets/AssetServices.h"

#include <filesystem>
#include <memory>

#include "Platform/Assets/AssetFileProvider.h"
#include "Platform/Assets/ObjectCloner.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

namespace {
// The scene loader an engine's prefab spawning goes through.
struct InstalledLoader {
    std::shared_ptr<SceneLoader> loader;
};
}  // namespace

void InstallAssetServices(Engine& engine, const std::string& assetsDir, SceneCheck check) {
    auto loader = std::make_shared<SceneLoader>(assetsDir);
    engine.Service<InstalledLoader>().loader = loader;
    Resources::SetProvider(
        AssetFileProvider::Make((std::filesystem::path(assetsDir) / "Resources").string()));
    // The lambda shares ownership of the loader but refers to the engine, so it must not run after
    // the engine is gone.
    engine.SetSceneBuilder([loader, check = std::move(check), &engine](const std::string& name) {
        auto built = Result<void>::Of(loader->BuildScene(name));
        if (built.Failed() || !check) return built;
        for (std::string& problem : check(engine, name))
            built.AddError(std::move(problem));
        return built;
    });
    engine.SetCloner(&ObjectCloner::Clone);
}

void UninstallAssetServices(Engine& engine) {
    // The service entry stays and just its pointer is cleared, so SpawnPrefab has to test both.
    if (auto* installed = engine.FindService<InstalledLoader>()) installed->loader.reset();
    Resources::SetProvider({});
    engine.SetSceneBuilder(nullptr);
    engine.SetCloner(nullptr);
}

GameObject* SpawnPrefab(const std::string& name, GameObject* parent) {
    auto* installed = Engine::Current().FindService<InstalledLoader>();
    // This copy keeps the loader alive until the build ends, even if the services are uninstalled
    // meanwhile.
    const std::shared_ptr<SceneLoader> loader = installed ? installed->loader : nullptr;
    if (!loader) {
        Log::Error("SpawnPrefab '" + name + "': the asset services are not installed");
        return nullptr;
    }
    auto result = loader->BuildPrefab(name, parent);
    result.Report();
    return result.ValueOr(nullptr);
}

}  // namespace zarvel
