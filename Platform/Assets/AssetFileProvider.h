#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Assets/Resources.h"

// Assets from files: assets/Resources/<path>.json holds {"type": ..., "fields": {...}}. The
// asset is made from the registered type, named after the file stem, filled through its field
// table and handed to the engine. Broken files are logged as errors naming the file and the JSON
// path, and give no asset at all.
class AssetFileProvider {
public:
    explicit AssetFileProvider(std::string resourcesDir);

    Object* Load(const std::string& path);
    // The asset a file at the path would give if it held this text (fuzzing, tools).
    Object* LoadText(const std::string& path, const std::string& text);
    // Resource paths of the folder's asset files, sorted by file name.
    std::vector<std::string> List(const std::string& folder) const;

    // A provider for Resources::SetProvider backed by a new file provider for the directory.
    static Resources::Provider Make(std::string resourcesDir);

private:
    Object* LoadFile(const std::string& path, std::string& error,
                     std::vector<std::string>& warnings);
    Object* ReadAsset(const std::string& path, const std::string& text, std::string& error,
                      std::vector<std::string>& warnings);

    std::string _dir;
    std::vector<std::string> _loading;  // paths being read now, outermost first: cycle guard
};
