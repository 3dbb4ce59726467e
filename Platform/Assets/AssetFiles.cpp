#include "Platform/Assets/AssetFiles.h"

#include <filesystem>

#include "Platform/Assets/AssetJson.h"
#include "Platform/Storage/Files.h"

std::string AssetFiles::Check(const std::string& assetsDir, const std::string& file) {
    if (!AssetJson::IsSafeRelativePath(file))
        return "'" + file + "' is not a path under the assets directory";
    auto readable = Files::CheckReadable((std::filesystem::path(assetsDir) / file).string());
    return readable ? std::string() : readable.error;
}

std::function<std::string(const std::string&)> AssetFiles::Checker(std::string assetsDir) {
    return [dir = std::move(assetsDir)](const std::string& file) { return Check(dir, file); };
}
