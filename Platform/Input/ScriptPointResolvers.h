#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Math/Vector2.h"

namespace zarvel {

// How an input script turns a name into a screen point. Names are asked of these resolvers
// first (newest first), then of the UI (the centre of the named element's rectangle), and last
// taken as a scene object, whose world position the main camera puts on the screen. Anything
// else that owns named things on screen adds a resolver to the engine's service.
class ScriptPointResolvers {
public:
    // Screen pixels (origin at the bottom left) of the named thing, or nothing.
    using Resolver = std::function<std::optional<Vector2>(const std::string& name)>;

    // Returns an id for Remove.
    int Add(Resolver resolver) {
        _resolvers.push_back({_nextId, std::move(resolver)});
        return _nextId++;
    }
    void Remove(int id) {
        std::erase_if(_resolvers, [id](const Entry& e) { return e.id == id; });
    }
    std::optional<Vector2> Resolve(const std::string& name) const {
        for (auto it = _resolvers.rbegin(); it != _resolvers.rend(); ++it)
            if (auto p = it->resolver(name)) return p;
        return std::nullopt;
    }

private:
    struct Entry {
        int id;
        Resolver resolver;
    };
    std::vector<Entry> _resolvers;
    int _nextId = 1;
};

}  // namespace zarvel
