#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zarvel {

class Engine;
class GameObject;

// Wires the data files under an assets directory into the engine: Resources loads
// assets/Resources/<path>.json, scene loads build assets/Scenes/<Name>.scene.json (or a .json
// file given by path), and Instantiate copies objects through their field tables. The app calls
// this at start-up; tests install and uninstall it around a world.
//
// check, when given, runs after a scene file was built without error and before anything of it
// wakes (the scene it replaces still runs): its problems, each a whole message, refuse the scene
// as an error of the file would.
using SceneCheck =
    std::function<std::vector<std::string>(Engine& engine, const std::string& nameOrPath)>;
void InstallAssetServices(Engine& engine, const std::string& assetsDir, SceneCheck check = {});
// Takes all of it away again (provider, scene builder, cloner, prefab spawning).
void UninstallAssetServices(Engine& engine);

// An instance of assets/Prefabs/<name>.prefab.json under parent (a root when null), awake and
// enabled unless it is part of a build still running. Null, with the error logged, on failure.
GameObject* SpawnPrefab(const std::string& name, GameObject* parent = nullptr);

}  // namespace zarvel
