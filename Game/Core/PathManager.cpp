#include "Game/Core/PathManager.h"

#include <algorithm>

#include "Platform/Core/Engine.h"

Ref<PathManager> PathManager::Instance;

void PathManager::Describe(FieldTable<PathManager>&) {}

void PathManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void PathManager::AddPath(HexTile* source, HexTile* target, HexTile::OperationType type,
                          FactionConfig* faction) {
    if (!source || !target || source == target) return;
    if (!source->gameObject()->activeInHierarchy() || !target->gameObject()->activeInHierarchy())
        return;
    auto& list = _activePaths[source->GetInstanceID()];
    const int32_t targetID = target->GetInstanceID();
    for (const PathRecord& r : list)
        if (r.targetID == targetID) return;
    list.push_back({source->GetInstanceID(), targetID, type, Ref<FactionConfig>(faction)});
}

void PathManager::RemovePath(int32_t sourceID, int32_t targetID) {
    auto it = _activePaths.find(sourceID);
    if (it == _activePaths.end()) return;
    auto& list = it->second;
    auto rec = std::find_if(list.begin(), list.end(),
                            [&](const PathRecord& r) { return r.targetID == targetID; });
    if (rec == list.end()) return;
    list.erase(rec);
    if (list.empty()) _activePaths.erase(it);
}

void PathManager::RemoveAllPathsByID(int32_t sourceID) {
    _activePaths.erase(sourceID);
}

bool PathManager::HasPath(int32_t sourceID, int32_t targetID) const {
    auto it = _activePaths.find(sourceID);
    if (it == _activePaths.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const PathRecord& r) { return r.targetID == targetID; });
}

size_t PathManager::PathCount() const {
    size_t n = 0;
    for (const auto& [source, list] : _activePaths)
        n += list.size();
    return n;
}
