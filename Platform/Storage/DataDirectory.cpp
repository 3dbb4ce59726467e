#include "Platform/Storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Files.h"

namespace zarvel {

namespace {
// The running engine's override (--data-dir) and the last path it failed to create.
struct DataDirectoryState {
    std::string overridePath;
    std::string lastFailedCreate;
};

DataDirectoryState* Existing() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<DataDirectoryState>() : nullptr;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Services started without HOME still have a password entry.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return ".";
}
}  // namespace

std::string DataDirectory::Resolve() {
    if (const DataDirectoryState* s = Existing(); s && !s->overridePath.empty())
        return s->overridePath;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME would put the data wherever the game happens to be started.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return (std::filesystem::path(xdg) / APP_DIRECTORY).string();
    return (std::filesystem::path(HomeDirectory()) / ".local" / "share" / APP_DIRECTORY).string();
}

std::string DataDirectory::Path() {
    std::string dir = Resolve();
    if (!Files::DirectoryExists(dir)) {
        auto created = Files::CreateDirectory(dir);
        Engine* engine = Engine::TryCurrent();
        DataDirectoryState* s = engine ? &engine->Service<DataDirectoryState>() : nullptr;
        if (!created && (!s || s->lastFailedCreate != dir)) {
            if (s) s->lastFailedCreate = dir;
            Log::Error("data directory unavailable: " + created.ErrorText());
        }
    }
    return dir;
}

std::string DataDirectory::Combine(const std::string& name) {
    return (std::filesystem::path(Path()) / name).string();
}

void DataDirectory::Set(const std::string& dir) {
    if (dir.empty()) {
        Reset();
        return;
    }
    std::error_code ec;
    auto absolute = std::filesystem::absolute(dir, ec);
    std::string& path = Engine::Current().Service<DataDirectoryState>().overridePath;
    path = ec ? dir : absolute.lexically_normal().string();
    // lexically_normal keeps a trailing separator as an empty last element.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
}

void DataDirectory::Reset() {
    if (DataDirectoryState* s = Existing()) s->overridePath.clear();
}

}  // namespace zarvel
