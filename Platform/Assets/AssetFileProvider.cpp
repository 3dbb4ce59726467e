/*
 * Turns a resource path into an asset owned by the engine. Load calls LoadFile, which reads the
 * text, and LoadText parses it, creates the object, fills its fields and hands it over only if no
 * error was collected on the way. References inside an asset go back through Resources and can
 * re-enter this same provider, so the stack of paths being read is shared by the nested loads. The
 * listing methods look at file names alone and never open a file.
 */
#include "Platform/Assets/AssetFileProvider.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Platform/Assets/AssetFiles.h"
#include "Platform/Assets/AssetJson.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/JsonFile.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
constexpr const char* EXTENSION = ".json";

// Resource paths carry no extension, so the part after the last slash is already the name:
// "Units/Tank" gives "Tank".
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
    // A copy would pop a second time and take an outer load's path off the stack.
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::vector<std::string>& _stack;
};
}  // namespace

AssetFileProvider::AssetFileProvider(std::string resourcesDir) : _dir(std::move(resourcesDir)) {}

Resources::Provider AssetFileProvider::Make(std::string resourcesDir) {
    // The three callbacks share one provider, which lives as long as any of them. Nested loads
    // thus see the same _loading stack, which the cycle check depends on.
    auto provider = std::make_shared<AssetFileProvider>(std::move(resourcesDir));
    Resources::Provider p;
    p.load = [provider](const std::string& path) { return provider->Load(path); };
    p.list = [provider](const std::string& folder) { return provider->List(folder); };
    p.exists = [provider](const std::string& path) { return provider->Exists(path); };
    return p;
}

Object* AssetFileProvider::Load(const std::string& path) {
    auto result = LoadFile(path);
    result.Report();
    // A missing file and a broken one both give null here; only the log tells them apart.
    return result.ValueOr(nullptr);
}

bool AssetFileProvider::Exists(const std::string& path) const {
    // With the error code, a file system failure counts as "no file" instead of throwing.
    std::error_code ec;
    return AssetJson::IsSafeRelativePath(path) &&
           fs::exists(fs::path(_dir) / (path + EXTENSION), ec);
}

Result<Object*> AssetFileProvider::LoadFile(const std::string& path) {
    using R = Result<Object*>;
    if (!AssetJson::IsSafeRelativePath(path))
        return R::Failure("Resources", "", "'" + EchoValue(path) + "' is not a resource path");
    auto read = Files::ReadText((fs::path(_dir) / (path + EXTENSION)).string());
    // Asked before the general failure test, so that absence is a success holding null.
    if (read.Missing()) return R::Success(nullptr);  // no file: no asset, and no error
    if (!read) return R::Failure(path + EXTENSION, "", read.ErrorText());
    return LoadText(path, read.Value());
}

Result<Object*> AssetFileProvider::LoadText(const std::string& path, const std::string& text) {
    using R = Result<Object*>;
    const std::string display = path + EXTENSION;
    auto parsed = JsonFile::Parse(text, display);
    if (!parsed) return R::Failure(parsed);
    Json& j = parsed.Value();

    FieldContext ctx;
    ctx.file = display;
    // Files named in data are relative to the parent of the resources directory:
    // "assets/Resources" gives "assets". This relies on _dir having no trailing slash, since
    // parent_path would then remove only the slash.
    ctx.checkFile = AssetFiles::Checker(fs::path(_dir).parent_path().string());
    Problems found;
    // Moves the collected problems out of the context, so it may be called only once, as the last
    // step of a failing load.
    auto finish = [&]() {
        found.errors = std::move(ctx.errors);
        found.warnings = std::move(ctx.warnings);
        return R::Failure(found);
    };
    if (!j.is_object()) {
        ctx.Error("expected an object {\"type\": ..., \"fields\": {...}}, found " +
                  FieldJson::TypeOf(j));
        return finish();
    }
    if (!FieldJson::CheckKeys(j, {"type", "fields"}, ctx)) return finish();
    const TypeRegistry::AssetType* type = nullptr;
    {
        FieldPathScope scope(ctx, "type");
        const Json* t = j.contains("type") ? &j["type"] : nullptr;
        if (!t)
            ctx.Error("an asset file needs a \"type\"");
        else if (!t->is_string())
            ctx.Error("expected a string, found " + FieldJson::TypeOf(*t));
        else if (!(type = TypeRegistry::FindAsset(t->get<std::string>())))
            ctx.Error("unknown asset type '" + EchoValue(t->get<std::string>()) + "'");
        if (!type) return finish();
    }

    // The asset belongs to this function until the engine adopts it, so any failing return before
    // that destroys the half-filled object.
    std::unique_ptr<Object> asset = type->create();
    asset->SetName(Stem(path));
    // Referenced assets load through Resources (and its cache); a path already being read
    // further up would never finish, so it is a cycle.
    LoadingScope loading(_loading, path);
    ctx.loadAsset = [this, &ctx](const std::string& ref) -> Object* {
        // If A refers to B and B back to A, the stack holds A and B when A is asked for again, and
        // the error reads "reference cycle A -> B -> A".
        if (std::find(_loading.begin(), _loading.end(), ref) != _loading.end()) {
            std::string chain;
            for (const auto& p : _loading)
                chain += p + " -> ";
            ctx.Error("reference cycle " + chain + ref);
            return nullptr;
        }
        return Resources::LoadObject(ref);
    };
    // Without "fields" the asset keeps the state it was created with, and its file check is not
    // run.
    if (j.contains("fields")) {
        FieldPathScope scope(ctx, "fields");
        type->read(*asset, j["fields"], ctx);
        // A picture takes its PNG file's size, a sound must be a WAV the sound card's reader
        // decodes (also where no sound plays). Not when the fields already failed (the file's
        // own check among them): one error is enough.
        if (type->checkFile && ctx.errors.empty()) {
            FieldPathScope fileScope(ctx, "file");
            std::string why;
            if (!type->checkFile(*asset, std::filesystem::path(_dir).parent_path().string(), why))
                ctx.Error(why);
        }
    }
    ctx.RunDeferred();  // assets have no scene: any object reference reports itself dangling
    // Tested after the deferred work, so errors raised there also reject the asset.
    if (!ctx.errors.empty()) return finish();
    // The engine is needed only to take ownership, so a broken file reports its own errors even
    // when no engine exists.
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        found.warnings = std::move(ctx.warnings);
        found.AddError(display, "", "no engine to own the asset");
        return R::Failure(found);
    }
    found.warnings = std::move(ctx.warnings);
    // Ownership passes to the engine and the caller gets a plain pointer. Warnings travel with the
    // success.
    return R::Success(engine->AdoptAsset(std::move(asset)), found);
}

std::vector<std::string> AssetFileProvider::List(const std::string& folder) const {
    std::vector<std::string> names;
    // An empty folder name means the resources directory itself; an unsafe one lists nothing, as
    // does a folder that cannot be opened.
    if (!folder.empty() && !AssetJson::IsSafeRelativePath(folder)) return {};
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(_dir) : fs::path(_dir) / folder;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // The extension is five characters long, so a file named just ".json" has no stem and is
        // left out.
        if (name.size() > 5 && name.ends_with(EXTENSION)) names.push_back(name);
    }
    // Directory order is unspecified, hence the sort. It compares names with their extension, so
    // "a-b.json" comes before "a.json", because '-' sorts before '.'.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const auto& n : names) {
        std::string stem = n.substr(0, n.size() - 5);
        paths.push_back(folder.empty() ? stem : folder + "/" + stem);
    }
    return paths;
}

std::vector<std::string> AssetFileProvider::ListAll() const {
    std::vector<std::string> paths;
    std::error_code ec;
    // An error while walking ends the loop, and the paths found so far are still returned.
    for (fs::recursive_directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Not only regular files: a directory or device named like an asset is a broken asset.
        if (name.size() <= 5 || !name.ends_with(EXTENSION)) continue;
        // "assets/Resources/Units/Tank.json" becomes "Units/Tank", the form Load takes.
        std::string relative = it->path().lexically_relative(_dir).string();
        paths.push_back(relative.substr(0, relative.size() - 5));
    }
    // The extension is already cut off here, so "a" comes before "a-b", unlike in List.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace zarvel
