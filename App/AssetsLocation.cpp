/*
 * Settles which directory the game's data files are read from. ForThisRun gathers the candidate
 * places from the option, the environment and the running process, and Find takes that record and
 * returns the first acceptable one, or an error text. Both kinds of candidate pass through Normal
 * and then Problem, whose empty string means usable. Nothing is cached, so each call looks at the
 * file system afresh.
 */
#include "App/AssetsLocation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// What every assets directory holds; an empty or half-removed one is missing one of these.
constexpr const char* REQUIRED_FOLDERS[] = {"Scenes", "Prefabs", "Resources"};

// Works on the text of the path, so symbolic links stay as written and the directory need not
// exist. "a/" run from "/home" becomes "/home/a/" and then, having no file name, "/home/a"; the
// root "/" has no relative part and keeps its slash.
std::string Normal(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    fs::path normal = (ec ? fs::path(path) : absolute).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();  // "a/"
    return normal.string();
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The same path, not the same file: a hard link to the built executable is installed somewhere
// else all the same.
bool SamePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Resolves symbolic links as far as the path exists, so two spellings of one location compare
    // equal. An error on either side counts as different.
    const fs::path pa = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path pb = fs::weakly_canonical(b, ec);
    return !ec && pa == pb;
}
}  // namespace

std::string AssetsLocation::Problem(const std::string& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return "no such directory";
    if (!fs::is_directory(status)) return "not a directory";
    // Read permission is needed to list the directory, execute permission to reach the files in
    // it.
    if (::access(dir.c_str(), R_OK | X_OK) != 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    // Stops at the first missing folder; one that cannot be examined counts as missing too.
    for (const char* folder : REQUIRED_FOLDERS)
        if (!fs::is_directory(fs::path(dir) / folder, ec))
            return "not an assets directory: it has no \"" + std::string(folder) + "\" folder";
    return "";
}

AssetsPlaces AssetsLocation::ForThisRun(const std::string& option) {
    AssetsPlaces places;
    places.option = option;
    // A variable set to the empty string ends up the same as an unset one, since Find tests only
    // for empty.
    if (const char* env = std::getenv(ENVIRONMENT_VARIABLE)) places.environment = env;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.executable = self.string();
#if defined(ZARVEL_SOURCE_ASSETS_DIR) && defined(ZARVEL_BUILT_EXECUTABLE)
    if (!places.executable.empty() && SamePath(places.executable, ZARVEL_BUILT_EXECUTABLE))
        places.sourceTree = ZARVEL_SOURCE_ASSETS_DIR;
#else
    (void)SamePath;
#endif
    return places;
}

Result<AssetsFound> AssetsLocation::Find(const AssetsPlaces& places) {
    using R = Result<AssetsFound>;
    AssetsFound found;
    // The player's own choice: used as it is, or the error.
    auto chosen = [&found](const std::string& dir, const std::string& from) {
        found.dir = Normal(dir);
        found.source = from;
        if (const std::string problem = Problem(found.dir); !problem.empty())
            return R::Failure("no assets directory " + Quoted(found.dir) + " (from " + from +
                              "): " + problem);
        return R::Success(found);
    };
    if (!places.option.empty()) return chosen(places.option, "--assets-dir");
    if (!places.environment.empty()) return chosen(places.environment, ENVIRONMENT_VARIABLE);

    std::vector<std::string> tried = {"--assets-dir: not given",
                                      std::string(ENVIRONMENT_VARIABLE) + ": not set"};
    // Unlike chosen, a failure here only adds a line to tried, and found is written on success
    // alone.
    auto known = [&](const std::string& dir, const std::string& from) {
        const std::string normal = Normal(dir);
        const std::string problem = Problem(normal);
        if (problem.empty()) {
            found.dir = normal;
            found.source = from;
            return true;
        }
        tried.push_back(Quoted(normal) + " (" + from + "): " + problem);
        return false;
    };
    if (places.executable.empty()) {
        tried.push_back("beside the executable: its own path is unknown");
    } else {
        // For "/opt/bin/zarvel" this gives "/opt/bin/../share/zarvel", which Normal shortens to
        // "/opt/share/zarvel".
        const fs::path share =
            fs::path(places.executable).parent_path() / ".." / "share" / "zarvel";
        if (known(share.string(), "beside the executable")) return R::Success(found);
    }
    if (places.sourceTree.empty()) {
        tried.push_back("the source tree's assets: not for an installed executable");
    } else if (known(places.sourceTree, "the source tree")) {
        return R::Success(found);
    }
    std::string error = "no assets directory found; tried, in order:\n";
    for (const std::string& line : tried)
        error += "  " + line + "\n";
    error += "give one with --assets-dir DIR or " + std::string(ENVIRONMENT_VARIABLE) + "=DIR";
    return R::Failure(error);
}

}  // namespace zarvel
