#include "Platform/Backend/Sdl/SdlLabelCache.h"

#include <algorithm>
#include <cstring>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Backend/Sdl/TtfFont.h"

SdlLabelCache::~SdlLabelCache() {
    for (auto& [key, label] : _labels)
        if (label.texture) SDL_DestroyTexture(label.texture);
}

const SdlLabelCache::Label* SdlLabelCache::Get(const std::string& text, int bucket, bool bold,
                                               const Color& color, const Color& ring, bool shadow) {
    const SDL_Color c = SdlGeometryBatch::ToSdl(color), r = SdlGeometryBatch::ToSdl(ring);
    _key.assign(text);
    const char tail[] = {'\0',
                         static_cast<char>(bucket),
                         static_cast<char>((bold ? 1 : 0) | (shadow ? 2 : 0)),
                         static_cast<char>(c.r),
                         static_cast<char>(c.g),
                         static_cast<char>(c.b),
                         static_cast<char>(c.a),
                         static_cast<char>(r.r),
                         static_cast<char>(r.g),
                         static_cast<char>(r.b),
                         static_cast<char>(r.a)};
    _key.append(tail, sizeof(tail));
    auto it = _labels.find(_key);
    if (it == _labels.end())
        it = _labels.emplace(_key, Make(text, bucket, bold, color, ring, shadow)).first;
    it->second.lastUsed = _frame;
    return it->second.texture ? &it->second : nullptr;
}

SdlLabelCache::Label SdlLabelCache::Make(const std::string& text, int bucket, bool bold,
                                         const Color& color, const Color& ring, bool shadow) {
    Label label;
    label.bucketPixels = static_cast<float>(TtfFont::BucketPixels(bucket));
    label.ascent = _font.BucketAscent(bucket, bold);
    TTF_Font* face = _font.Face(bucket, bold, false);
    if (!face) return label;
    SDL_Color c = SdlGeometryBatch::ToSdl(color);
    SDL_Surface* fill = TTF_RenderUTF8_Blended(face, text.c_str(), c);
    if (!fill) return label;
    const bool hasRing = ring.a > 0.0f;
    SDL_Surface* under = nullptr;
    int dx = 0, dy = 0;  // where the fill goes on the composite
    if (hasRing && shadow) {
        under = TTF_RenderUTF8_Blended(face, text.c_str(), SdlGeometryBatch::ToSdl(ring));
    } else if (hasRing) {
        TTF_Font* outline = _font.Face(bucket, bold, true);
        under = outline
                    ? TTF_RenderUTF8_Blended(outline, text.c_str(), SdlGeometryBatch::ToSdl(ring))
                    : nullptr;
        dx = dy = TtfFont::OutlinePixels(bucket);
    }
    const int offset = shadow ? std::max(1, TtfFont::BucketPixels(bucket) / 16) : 0;
    const int w = std::max(fill->w + 2 * dx, under ? under->w + offset : 0);
    const int h = std::max(fill->h + 2 * dy, under ? under->h + offset : 0);
    SDL_Surface* composite = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (composite) {
        SDL_FillRect(composite, nullptr, 0);
        if (under) {
            SDL_SetSurfaceBlendMode(under, SDL_BLENDMODE_NONE);
            SDL_Rect at{offset, offset, under->w, under->h};
            SDL_BlitSurface(under, nullptr, composite, &at);
        }
        SDL_SetSurfaceBlendMode(fill, under ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect at{dx, dy, fill->w, fill->h};
        SDL_BlitSurface(fill, nullptr, composite, &at);
        label.texture = SDL_CreateTextureFromSurface(_renderer, composite);
        if (label.texture) {
            SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(label.texture, SDL_ScaleModeLinear);
        }
        label.width = w;
        label.height = h;
        label.textLeft = static_cast<float>(dx);
        label.textTop = static_cast<float>(dy);
        label.textWidth = static_cast<float>(fill->w);
        SDL_FreeSurface(composite);
    }
    if (under) SDL_FreeSurface(under);
    SDL_FreeSurface(fill);
    return label;
}

void SdlLabelCache::EndFrame() {
    ++_frame;
    if (_frame % 30 != 0) return;  // a sweep now and then is enough
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (_frame - it->second.lastUsed > KEEP_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
}
