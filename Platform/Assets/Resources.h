#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"

namespace zarvel {

// Assets by resource path ("Factions/Player": folder and file stem under assets/Resources).
// Loaded assets are cached per path and owned by the engine; the asset name is the file stem.
// The cache and the provider belong to the running engine: a new engine starts with neither.
namespace Resources {
// Where assets come from: the file-backed provider of the asset services, or a test's own.
struct Provider {
    // Loads the asset at a path, or returns null (with an error logged) when there is none.
    std::function<Object*(const std::string& path)> load;
    // Paths of every asset directly in a folder, in the order they load (by file name).
    std::function<std::vector<std::string>(const std::string& folder)> list;
    // Whether there is a file for the path at all (optional): a failed load of an existing file
    // is a broken asset, not a missing one.
    std::function<bool(const std::string& path)> exists;
};
void SetProvider(Provider provider);

// A path that gave no asset gives none for the rest of the run without another attempt, so a
// broken file's error is logged once, however often it is asked for.
Object* LoadObject(const std::string& path);
// True when the path's file exists but could not be loaded this run.
bool Failed(const std::string& path);
std::vector<Object*> LoadAllObjects(const std::string& folder);

template <class T>
T* Load(const std::string& path) {
    return dynamic_cast<T*>(LoadObject(path));
}
template <class T>
std::vector<T*> LoadAll(const std::string& folder) {
    std::vector<T*> out;
    for (Object* o : LoadAllObjects(folder))
        if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

// Puts an asset under a path without a file (tests, assets made at run time).
void Register(const std::string& path, Object* asset);
// The resource path an asset was loaded or registered under; empty when it has none.
std::string PathOf(const Object* asset);
// Forgets every cached asset and the provider of the running engine.
void Reset();
}  // namespace Resources

}  // namespace zarvel
