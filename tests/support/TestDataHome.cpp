// The test program never writes into the developer's own data directory: before any test runs,
// XDG_DATA_HOME points at a fresh temporary directory of this process, removed at exit. Tests
// that play real levels (whose save system writes when they end) write there.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zarvel {

namespace {
std::string& Home() {
    static std::string home;
    return home;
}

void RemoveHome() {
    std::error_code ec;
    if (!Home().empty()) std::filesystem::remove_all(Home(), ec);
}

const bool INSTALLED = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvel-tests-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    Home() = pattern;
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    std::atexit(RemoveHome);
    return true;
}();
}  // namespace

}  // namespace zarvel
