/*
 * Keeps makers by scene name in a map held as a service of the current engine, so a search with no
 * engine or no such service finds nothing.
 */
#include "Platform/Assets/GeneratedScenes.h"

#include <map>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
struct GeneratedSceneMakers {
    std::map<std::string, GeneratedScenes::Maker> makers;
};
}  // namespace

void GeneratedScenes::Register(const std::string& name, Maker maker) {
    Engine::Current().Service<GeneratedSceneMakers>().makers[name] = std::move(maker);
}

const GeneratedScenes::Maker* GeneratedScenes::Find(const std::string& name) {
    Engine* engine = Engine::TryCurrent();
    auto* service = engine ? engine->FindService<GeneratedSceneMakers>() : nullptr;
    if (!service) return nullptr;
    auto it = service->makers.find(name);
    // Points into the map entry, so registering the name again replaces the maker behind this
    // pointer.
    return it == service->makers.end() ? nullptr : &it->second;
}

}  // namespace zarvel
