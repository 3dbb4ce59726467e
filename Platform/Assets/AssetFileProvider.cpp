#include "Platform/Assets/AssetFileProvider.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Platform/Assets/AssetJson.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* EXTENSION = ".json";

std::string Stem(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pops the path off the cycle guard however the load ends.
class LoadingScope {
public:
    LoadingScope(std::vector<std::string>& stack, const std::string& path) : _stack(stack) {
        _stack.push_back(path);
    }
    ~LoadingScope() { _stack.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::vector<std::string>& _stack;
};
}  // namespace

AssetFileProvider::AssetFileProvider(std::string resourcesDir) : _dir(std::move(resourcesDir)) {}

Resources::Provider AssetFileProvider::Make(std::string resourcesDir) {
    auto provider = std::make_shared<AssetFileProvider>(std::move(resourcesDir));
    Resources::Provider p;
    p.load = [provider](const std::string& path) { return provider->Load(path); };
    p.list = [provider](const std::string& folder) { return provider->List(folder); };
    return p;
}

Object* AssetFileProvider::Load(const std::string& path) {
    std::string error;
    std::vector<std::string> warnings;
    Object* asset = LoadFile(path, error, warnings);
    if (!asset) {
        // Asking for an asset that does not exist is an answer, not a fault: callers decide
        // (a faction manager falls back to its default and says so itself).
        if (!error.empty()) Log::Error(error);
        return nullptr;
    }
    for (const auto& w : warnings)
        Log::Warning(w);
    return asset;
}

Object* AssetFileProvider::LoadFile(const std::string& path, std::string& error,
                                    std::vector<std::string>& warnings) {
    const std::string display = path + EXTENSION;
    if (!AssetJson::IsSafeRelativePath(path)) {
        error = "Resources: '" + path + "' is not a resource path";
        return nullptr;
    }
    std::string text;
    const fs::path file = fs::path(_dir) / display;
    std::error_code ec;
    if (!fs::exists(file, ec)) return nullptr;  // no file: no asset, and no error
    if (!AssetJson::ReadTextFile(file.string(), text)) {
        error = display + ": cannot read the asset file";
        return nullptr;
    }
    return ReadAsset(path, text, error, warnings);
}

Object* AssetFileProvider::LoadText(const std::string& path, const std::string& text) {
    std::string error;
    std::vector<std::string> warnings;
    Object* asset = ReadAsset(path, text, error, warnings);
    if (!error.empty()) Log::Error(error);
    for (const auto& w : warnings)
        Log::Warning(w);
    return asset;
}

Object* AssetFileProvider::ReadAsset(const std::string& path, const std::string& text,
                                     std::string& error, std::vector<std::string>& warnings) {
    const std::string display = path + EXTENSION;
    Json j;
    if (!AssetJson::Parse(text, display, j, error)) return nullptr;

    FieldContext ctx;
    ctx.file = display;
    ctx.objectName = Stem(path);
    auto fail = [&](const std::string& message) -> Object* {
        ctx.Error(message);
        error = ctx.errors.front();
        return nullptr;
    };
    if (!j.is_object())
        return fail("expected an object {\"type\": ..., \"fields\": {...}}, found " +
                    FieldJson::TypeOf(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") {
            FieldPathScope scope(ctx, it.key());
            return fail("unknown key '" + it.key() + "'");
        }
    const TypeRegistry::AssetType* type = nullptr;
    {
        FieldPathScope scope(ctx, "type");
        if (!j.contains("type")) return fail("an asset file needs a \"type\"");
        const Json& t = j["type"];
        if (!t.is_string()) return fail("expected a string, found " + FieldJson::TypeOf(t));
        type = TypeRegistry::FindAsset(t.get<std::string>());
        if (!type) return fail("unknown asset type '" + t.get<std::string>() + "'");
    }

    std::unique_ptr<Object> asset = type->create();
    asset->SetName(Stem(path));
    // Referenced assets load through Resources (and its cache); a path already being read
    // further up would never finish, so it is a cycle.
    LoadingScope loading(_loading, path);
    ctx.loadAsset = [this, &ctx](const std::string& ref) -> Object* {
        if (std::find(_loading.begin(), _loading.end(), ref) != _loading.end()) {
            std::string chain;
            for (const auto& p : _loading)
                chain += p + " -> ";
            ctx.Error("reference cycle " + chain + ref);
            return nullptr;
        }
        return Resources::LoadObject(ref);
    };
    if (j.contains("fields")) {
        FieldPathScope scope(ctx, "fields");
        type->read(*asset, j["fields"], ctx);
    }
    ctx.RunDeferred();  // assets have no scene: any object reference reports itself dangling
    if (!ctx.errors.empty()) {
        error = ctx.errors.front();
        return nullptr;
    }
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        error = display + ": no engine to own the asset";
        return nullptr;
    }
    warnings = std::move(ctx.warnings);
    return engine->AdoptAsset(std::move(asset));
}

std::vector<std::string> AssetFileProvider::List(const std::string& folder) const {
    std::vector<std::string> names;
    if (!folder.empty() && !AssetJson::IsSafeRelativePath(folder)) return {};
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(_dir) : fs::path(_dir) / folder;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (name.size() > 5 && name.ends_with(EXTENSION)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const auto& n : names) {
        std::string stem = n.substr(0, n.size() - 5);
        paths.push_back(folder.empty() ? stem : folder + "/" + stem);
    }
    return paths;
}
