#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

class GameObject;

// Builds scenes and prefabs from their JSON files (the format is in docs/scene-format.md):
// assets/Scenes/<Name>.scene.json and assets/Prefabs/<Name>.prefab.json under the assets
// directory. Each build is one engine build batch: its components wake only once every object
// of it exists, and any error aborts all of it, leaving nothing behind. The result carries the
// errors (file and JSON path) and the warnings of clamped values; the caller reports them.
class SceneLoader {
public:
    // Objects within objects (children, prefab contents included), counted from a top-level
    // object as level 1; the same as the nesting limit of a JSON file, since the build recurses
    // along it.
    static constexpr int MAX_NESTING = 256;
    // Objects one build makes, every prefab instance with all of its objects.
    static constexpr std::size_t MAX_OBJECTS = 1000000;

    explicit SceneLoader(std::string assetsDir);
    const std::string& AssetsDir() const { return _assetsDir; }

    // Which names fields that name scenes (the level list, the menu) may use. By default a scene
    // name whose file is under Scenes/; a world with scenes of its own (tests) says which.
    using SceneCatalog = std::function<bool(const std::string& name)>;
    void SetSceneCatalog(SceneCatalog catalog) { _catalog = std::move(catalog); }
    bool HasScene(const std::string& name) const;

    // A prefab's instances after the first are copied from one read of it, which makes the
    // same objects with the same IDs faster; off, every instance is read (tests and benchmarks
    // compare the two).
    void SetPrefabCopying(bool on) { _copyPrefabs = on; }
    bool CopiesPrefabs() const { return _copyPrefabs; }

    // By scene name, or by the path of a file when the argument ends in ".json".
    Result<void> BuildScene(const std::string& nameOrPath) const;
    // fileName names the text in messages ("Level1.scene.json").
    Result<void> BuildSceneFromText(const std::string& text, const std::string& fileName) const;

    // One instance of a prefab under parent (a root when null); the value is its root.
    Result<GameObject*> BuildPrefab(const std::string& name, GameObject* parent) const;
    Result<GameObject*> BuildPrefabFromText(const std::string& text, const std::string& fileName,
                                            GameObject* parent) const;

private:
    // The file a scene name or path stands for, and how messages name it.
    struct SceneFile {
        std::string path;
        std::string display;
    };
    SceneFile FileOfScene(const std::string& nameOrPath) const;

    std::string _assetsDir;
    SceneCatalog _catalog;
    bool _copyPrefabs = true;
};

}  // namespace zarvel
