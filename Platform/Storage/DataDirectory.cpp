#include "Platform/Storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/Storage/Files.h"

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
}  // namespace

namespace DataDirectory {
std::string Default() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zarvel";
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty())
        if (const passwd* pw = getpwuid(getuid())) h = pw->pw_dir;
    return h + "/.local/share/zarvel";
}

const std::string& Path() {
    static std::string cached;
    if (!Override().empty()) return Override();
    cached = Default();
    return cached;
}

void Set(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    Override() = d;
}

bool Ensure(std::string* error) {
    FileResult r = Files::CreateDirectories(Path());
    if (!r && error) *error = r.error;
    return r.ok;
}

std::string Combine(const std::string& name) {
    return Path() + "/" + name;
}
}  // namespace DataDirectory
