#pragma once

#include <cstdio>
#include <string>

namespace zarvel {

// zarvel --check-assets: loads every data file under an assets directory (the assets under
// Resources/, every prefab, every scene), each on its own in a fresh engine, and prints every
// problem with its file and JSON path. Files that are not JSON (pictures, sounds) are checked
// where a data file names them. Returns the exit code: 1 when there is any error; warnings
// (clamped values) are printed and leave it 0.
class AssetCheck {
public:
    static int Run(const std::string& assetsDir, std::FILE* out);
};

}  // namespace zarvel
