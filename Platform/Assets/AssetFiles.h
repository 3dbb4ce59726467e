#pragma once

#include <functional>
#include <string>

namespace zarvel {

// Files that are not JSON (pictures, sounds), as data files name them: a path relative to the
// assets directory ("Sounds/Capture.wav"), or an absolute one.
class AssetFiles {
public:
    // Why the file a data file names is unusable (a relative path leaving the assets directory,
    // missing, not a readable regular file), or empty when it is fine.
    static std::string Check(const std::string& assetsDir, const std::string& file);
    // Check bound to one assets directory, for FieldContext::checkFile.
    static std::function<std::string(const std::string&)> Checker(std::string assetsDir);
};

}  // namespace zarvel
