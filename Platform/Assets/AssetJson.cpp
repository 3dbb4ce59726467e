/*
 * Judges a name by its text alone, without touching the disk.
 */
#include "Platform/Assets/AssetJson.h"

namespace zarvel {

namespace AssetJson {
bool IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::string::size_type start = 0;
    // The <= gives a trailing slash its empty last segment: for "a/" start reaches 2, the size,
    // and the empty segment refuses the path.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace AssetJson

}  // namespace zarvel
