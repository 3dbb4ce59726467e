#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>

#include "Platform/Math/Color.h"

namespace zarvel {

class Texture2D;

// The window's copies of the game's textures, uploaded once and again only when a texture's
// pixels change (its revision grows). Keyed by instance ID, so a texture destroyed and another
// made at the same address is never mistaken for the old one.
class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    SDL_Texture* Get(const Texture2D& texture);
    // The texture's mean colour, for drawing it where its detail is too small to see.
    Color Mean(const Texture2D& texture);
    // Drops copies that no frame asked for since the last call (textures destroyed meanwhile).
    void EndFrame();
    void Clear();

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint32_t revision = 0;
        int width = 0;
        int height = 0;
        bool used = false;
        Color mean;
        uint32_t meanRevision = UINT32_MAX;
        bool fromFile = false;  // read (or tried) from the texture's PNG file
    };
    SDL_Texture* LoadFile(const Texture2D& texture, Entry& e);
    SDL_Renderer* _renderer;
    // Instance IDs; an object made outside any engine (ID 0: tools, tests) by its address.
    static uint64_t KeyOf(const Texture2D& texture);
    std::unordered_map<uint64_t, Entry> _entries;
};

}  // namespace zarvel
