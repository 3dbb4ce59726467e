/*
 * Keeps an SDL texture and a mean colour for each Texture2D drawn, made on first use. Pictures
 * built in memory are uploaded again when their revision or size changes, while those with a file
 * path are loaded once per entry. Get and Mean mark the entry as used, and EndFrame drops entries
 * nobody asked for since its last call. A returned SDL_Texture belongs to the cache and is valid
 * only until its entry is dropped, cleared or resized.
 */
#include "Platform/Backend/Sdl/SdlTextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    // An entry may have no texture, after a failed load or when only its mean was asked for.
    for (auto& [id, e] : _entries)
        if (e.texture) SDL_DestroyTexture(e.texture);
    _entries.clear();
}

uint64_t SdlTextureCache::KeyOf(const Texture2D& texture) {
    const int32_t id = texture.GetInstanceID();
    // Going through uint32_t keeps a negative id within 32 bits: -1 becomes 4294967295. Without it
    // the sign would spread into bit 63, which marks the keys made from addresses.
    if (id != 0) return static_cast<uint32_t>(id);
    return (uint64_t{1} << 63) | static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&texture));
}

SDL_Texture* SdlTextureCache::Get(const Texture2D& texture) {
    Entry& e = _entries[KeyOf(texture)];
    e.used = true;
    if (!texture.filePath.empty()) return LoadFile(texture, e);
    // SDL refuses a texture without area, so an empty picture gets one pixel.
    const int w = std::max(texture.width, 1);
    const int h = std::max(texture.height, 1);
    if (e.texture && e.revision == texture.Revision() && e.width == w && e.height == h)
        return e.texture;
    // A new revision at the same size refills the existing texture; only a first use or a new size
    // creates one.
    if (!e.texture || e.width != w || e.height != h) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = w;
        e.height = h;
    }
    SDL_SetTextureScaleMode(e.texture, texture.filterMode == Texture2D::FilterMode::Point
                                           ? SDL_ScaleModeNearest
                                           : SDL_ScaleModeLinear);
    // Texture2D keeps the bottom row first; SDL wants the top row first.
    std::vector<SDL_Color> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    // When the pixel count does not match the size, the whole picture is drawn white instead of
    // reading past the end.
    const bool complete = texture.pixels.size() == rows.size();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = complete ? texture.pixels[static_cast<size_t>(y * w + x)] : Color::White();
            // In a picture 4 rows high, row 0 goes to row 3.
            rows[static_cast<size_t>((h - 1 - y) * w + x)] = SdlGeometryBatch::ToSdl(c);
        }
    // The row length is w * 4 because an SDL_Color is four bytes, in the order of the texture's
    // format.
    SDL_UpdateTexture(e.texture, nullptr, rows.data(), w * 4);
    e.revision = texture.Revision();
    return e.texture;
}

// A picture from a PNG file is read once through SDL2_image; its pixels never change.
SDL_Texture* SdlTextureCache::LoadFile(const Texture2D& texture, Entry& e) {
    if (e.fromFile) return e.texture;
    // Set before loading, so a missing or broken file is tried and logged once, not on every
    // frame, for as long as its entry lives.
    e.fromFile = true;
    SDL_Surface* loaded = IMG_Load(texture.filePath.c_str());
    SDL_Surface* rgba =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Warning("Picture " + texture.filePath + " cannot be drawn: " + IMG_GetError());
        return nullptr;
    }
    // The mean colour, weighted by coverage, for where the picture is drawn too small to see.
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            const double alpha = p[3] / 255.0;
            r += p[0] / 255.0 * alpha;
            g += p[1] / 255.0 * alpha;
            b += p[2] / 255.0 * alpha;
            a += alpha;
        }
    }
    const double n = std::max(1.0, static_cast<double>(rgba->w) * rgba->h);
    // Colour is divided by the summed alpha, and alpha by the pixel count. One opaque red pixel
    // among three clear ones gives full red at alpha 0.25, not a darkened red. A fully clear
    // picture has no colour to average and gets white at alpha 0.
    e.mean = a > 0 ? Color(static_cast<float>(r / a), static_cast<float>(g / a),
                           static_cast<float>(b / a), static_cast<float>(a / n))
                   : Color(1, 1, 1, 0);
    e.meanRevision = texture.Revision();
    e.texture = SDL_CreateTextureFromSurface(_renderer, rgba);
    e.width = rgba->w;
    e.height = rgba->h;
    SDL_FreeSurface(rgba);
    if (!e.texture) {
        Log::Warning("Picture " + texture.filePath + " cannot be drawn: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, texture.filterMode == Texture2D::FilterMode::Point
                                           ? SDL_ScaleModeNearest
                                           : SDL_ScaleModeLinear);
    return e.texture;
}

void SdlTextureCache::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // The flag covers one frame: a used entry has it cleared here and has to be asked for
        // again before the next call to stay.
        if (!it->second.used) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

Color SdlTextureCache::Mean(const Texture2D& texture) {
    Entry& e = _entries[KeyOf(texture)];
    e.used = true;
    if (!texture.filePath.empty()) {
        // Called for the mean it works out while loading; the texture it returns is not needed
        // here.
        LoadFile(texture, e);
        return e.mean;
    }
    // The mean has its own revision because Get and Mean may be called without each other, and
    // neither refreshes the other's result for pixels in memory.
    if (e.meanRevision == texture.Revision()) return e.mean;
    Color sum(0, 0, 0, 0);
    for (const Color& c : texture.pixels) {
        sum.r += c.r * c.a;  // colour weighted by coverage, as blending shows it
        sum.g += c.g * c.a;
        sum.b += c.b * c.a;
        sum.a += c.a;
    }
    const float n = static_cast<float>(std::max<size_t>(texture.pixels.size(), 1));
    // No pixels at all gives opaque white, matching the white that Get draws for such a picture;
    // pixels that are all clear give alpha 0.
    e.mean = sum.a > 0.0f ? Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n)
                          : Color(1, 1, 1, texture.pixels.empty() ? 1.0f : 0.0f);
    e.meanRevision = texture.Revision();
    return e.mean;
}

}  // namespace zarvel
