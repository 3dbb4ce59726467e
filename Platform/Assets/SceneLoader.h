#pragma once

#include <string>

class GameObject;

// Builds scenes and prefabs from their JSON files (the format is in docs/scene-format.md):
// assets/Scenes/<Name>.scene.json and assets/Prefabs/<Name>.prefab.json under the assets
// directory. Each build is one engine build batch: its components wake only once every object
// of it exists, and any error aborts all of it, leaving nothing behind. Errors come back as one
// message naming the file and the JSON path; clamped values are logged as warnings.
class SceneLoader {
public:
    explicit SceneLoader(std::string assetsDir);
    const std::string& AssetsDir() const { return _assetsDir; }

    // By scene name, or by the path of a file when the argument ends in ".json".
    bool BuildScene(const std::string& nameOrPath, std::string& error) const;
    // fileName names the text in messages ("Level1.scene.json").
    bool BuildSceneFromText(const std::string& text, const std::string& fileName,
                            std::string& error) const;

    // One instance of a prefab under parent (a root when null); null with error on failure.
    GameObject* BuildPrefab(const std::string& name, GameObject* parent, std::string& error) const;
    GameObject* BuildPrefabFromText(const std::string& text, const std::string& fileName,
                                    GameObject* parent, std::string& error) const;

private:
    std::string _assetsDir;
};
