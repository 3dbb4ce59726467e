#include "Platform/Assets/Resources.h"

#include <algorithm>
#include <map>

#include "Platform/Core/Engine.h"

namespace {
// The running engine's asset cache and where its assets come from.
struct State {
    Resources::Provider provider;
    std::map<std::string, Ref<Object>> cache;  // Refs: assets are owned by the engine
};
State& S() {
    return Engine::Current().Service<State>();
}
std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

namespace Resources {
void SetProvider(Provider provider) {
    S().provider = std::move(provider);
}

Object* LoadObject(const std::string& path) {
    auto& s = S();
    auto it = s.cache.find(path);
    if (it != s.cache.end() && it->second) return it->second.Get();
    if (!s.provider.load) return nullptr;
    Object* loaded = s.provider.load(path);
    if (loaded) s.cache[path] = Ref<Object>(loaded);
    return loaded;
}

std::vector<Object*> LoadAllObjects(const std::string& folder) {
    auto& s = S();
    std::vector<std::string> paths;
    if (s.provider.list) paths = s.provider.list(folder);
    // Registered assets of the folder that have no file join in path order.
    for (auto& [path, ref] : s.cache)
        if (ref && Folder(path) == folder &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    std::vector<Object*> out;
    for (const auto& p : paths)
        if (Object* o = LoadObject(p)) out.push_back(o);
    return out;
}

void Register(const std::string& path, Object* asset) {
    S().cache[path] = Ref<Object>(asset);
}

std::string PathOf(const Object* asset) {
    if (!asset) return {};
    for (auto& [path, ref] : S().cache)
        if (ref.Get() == asset) return path;
    return {};
}

void Reset() {
    S().cache.clear();
    S().provider = {};
}
}  // namespace Resources
