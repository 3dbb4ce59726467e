#include "Platform/Assets/AssetFiles.h"

#include <filesystem>

#include "Platform/Assets/AssetJson.h"
#include "Platform/Storage/Files.h"

namespace zarvel {

std::string AssetFiles::Check(const std::string& assetsDir, const std::string& file) {
    // An absolute path is taken as it is (a designer's file elsewhere); a relative one stays
    // under the assets directory.
    const bool absolute = !file.empty() && file.front() == '/';
    if (!absolute && !AssetJson::IsSafeRelativePath(file))
        return "'" + file + "' is not a path under the assets directory";
    auto readable =
        Files::CheckReadable(absolute ? file : (std::filesystem::path(assetsDir) / file).string());
    return readable.ErrorText();
}

std::function<std::string(const std::string&)> AssetFiles::Checker(std::string assetsDir) {
    return [dir = std::move(assetsDir)](const std::string& file) { return Check(dir, file); };
}

}  // namespace zarvel
