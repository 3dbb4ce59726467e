#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Assets/Resources.h"
#include "Platform/Core/Result.h"

namespace zarvel {

// Assets from files: assets/Resources/<path>.json holds {"type": ..., "fields": {...}}. The
// asset is made from the registered type, named after the file stem, filled through its field
// table and handed to the engine. A broken file gives no asset at all, and its errors name the
// file and the JSON path.
class AssetFileProvider {
public:
    explicit AssetFileProvider(std::string resourcesDir);

    // The asset, or null; its warnings and errors go to the log (a missing file is no asset and
    // no error: callers decide what that means).
    Object* Load(const std::string& path);
    // As Load, with the problems returned instead of logged; a missing file succeeds with null.
    Result<Object*> LoadFile(const std::string& path);
    // The asset a file at the path would give if it held this text (fuzzing, tools).
    Result<Object*> LoadText(const std::string& path, const std::string& text);
    // Whether the path has a file (it may still be broken).
    bool Exists(const std::string& path) const;
    // Resource paths of the folder's asset files, sorted by file name.
    std::vector<std::string> List(const std::string& folder) const;
    // Resource paths of every asset file under the directory, subfolders too, sorted.
    std::vector<std::string> ListAll() const;

    // A provider for Resources::SetProvider backed by a new file provider for the directory.
    static Resources::Provider Make(std::string resourcesDir);

private:
    std::string _dir;
    std::vector<std::string> _loading;  // paths being read now, outermost first: cycle guard
};

}  // namespace zarvel
