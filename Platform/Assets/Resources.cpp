#include "Platform/Assets/Resources.h"

#include <algorithm>
#include <map>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
// The running engine's asset cache and where its assets come from.
struct State {
    Resources::Provider provider;
    std::map<std::string, Ref<Object>> cache;  // Refs: assets are owned by the engine
    // Paths whose load gave nothing: asked again, they give nothing again without a new attempt
    // (and without the same error logged once more). True: the file exists but is broken.
    std::map<std::string, bool> failed;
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
    S().failed.clear();
}

Object* LoadObject(const std::string& path) {
    auto& s = S();
    auto it = s.cache.find(path);
    if (it != s.cache.end() && it->second) return it->second.Get();
    if (!s.provider.load) return nullptr;
    if (s.failed.count(path)) return nullptr;
    Object* loaded = s.provider.load(path);
    if (loaded)
        s.cache[path] = Ref<Object>(loaded);
    else
        s.failed[path] = s.provider.exists && s.provider.exists(path);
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
    S().failed.erase(path);
}

bool Failed(const std::string& path) {
    Engine* engine = Engine::TryCurrent();
    const State* s = engine ? engine->FindService<State>() : nullptr;
    if (!s) return false;
    auto it = s->failed.find(path);
    return it != s->failed.end() && it->second;
}

std::string PathOf(const Object* asset) {
    if (!asset) return {};
    for (auto& [path, ref] : S().cache)
        if (ref.Get() == asset) return path;
    return {};
}

void Reset() {
    S().cache.clear();
    S().failed.clear();
    S().provider = {};
}
}  // namespace Resources

}  // namespace zarvel
